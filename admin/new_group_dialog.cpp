/*
 * Edits one group: its name and which users belong to it. setGroup copies the caller's lists into
 * m_lists and keeps the nameTaken test. From then on m_lists is the truth, and showLists redraws
 * both list widgets from it after every move. Each move button calls MoveSelected or MoveAll on
 * m_lists, redraws, selects the returned row and re-enables buttons by which side still has names.
 * OK runs CheckGroupDialog and accepts only on an empty message, after which the caller reads
 * groupName() and lists().
 */
#include "admin/new_group_dialog.h"

#include "admin/admin_texts.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace texts = admin_texts;

namespace {

QListWidget *nameList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Extended selection lets Shift and Ctrl pick several names, so one > or < moves them all.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(150, 180);
    return l;
}

} // namespace

TNewGroupForm::TNewGroupForm(Ui &ui, QWidget *parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("NewGroupForm"));
    setWindowTitle(texts::GroupDialogCaption);
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    NewGroupFld = new QLineEdit(this);
    NewGroupFld->setObjectName(QStringLiteral("NewGroupFld"));
    NewGroupFld->setMaxLength(kNewGroupNameMax);
    AvailableUsersList = nameList(this, "AvailableUsersList");
    MembersList = nameList(this, "MembersList");
    IncludeBtn = pushButton(this, "IncludeBtn", texts::IncludeCaption);
    IncAllBtn = pushButton(this, "IncAllBtn", texts::IncludeAllCaption);
    ExcludeBtn = pushButton(this, "ExcludeBtn", texts::ExcludeCaption);
    ExAllBtn = pushButton(this, "ExAllBtn", texts::ExcludeAllCaption);
    OKBtn = pushButton(this, "OKBtn", texts::DialogOk);
    OKBtn->setDefault(true);
    CancelBtn = pushButton(this, "CancelBtn", texts::DialogCancel);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(namedLabel(this, "Label1", texts::GroupNameLabel, NewGroupFld));
    nameRow->addWidget(NewGroupFld, 1);

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) {
        // One width for all four move buttons keeps the column between the lists even.
        b->setFixedWidth(44);
        moves->addWidget(b);
    }
    moves->addStretch();

    auto *lists = new QGridLayout;
    lists->addWidget(namedLabel(this, "Label2", texts::AvailableUsersLabel, AvailableUsersList), 0, 0);
    lists->addWidget(AvailableUsersList, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(namedLabel(this, "Label3", texts::GroupMembersLabel, MembersList), 0, 2);
    lists->addWidget(MembersList, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto *top = new QVBoxLayout(this);
    top->addLayout(nameRow);
    top->addLayout(lists);
    top->addLayout(buttons);
    // The dialog's size follows the layout's size hint and cannot be changed by the user.
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(NewGroupFld, AvailableUsersList);
    setTabOrder(AvailableUsersList, IncludeBtn);
    setTabOrder(IncludeBtn, IncAllBtn);
    setTabOrder(IncAllBtn, ExcludeBtn);
    setTabOrder(ExcludeBtn, ExAllBtn);
    setTabOrder(ExAllBtn, MembersList);
    setTabOrder(MembersList, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // Typed names become upper case at once, the cursor staying where it was.
    connect(NewGroupFld, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires only for the user's own edits, not for setText, so the setText below
        // does not start this handler again.
        const QString upper = NewGroupName(text);
        // Unchanged text returns at once, so ordinary typing never disturbs the cursor.
        if (upper == text)
            return;
        // The cursor is saved first because setText moves it to the end.
        const int at = NewGroupFld->cursorPosition();
        NewGroupFld->setText(upper);
        NewGroupFld->setCursorPosition(at);
    });
    connect(IncludeBtn, &QPushButton::clicked, this, &TNewGroupForm::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TNewGroupForm::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TNewGroupForm::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TNewGroupForm::ExAllBtnClick);
    // A double click in either list moves the selection, as > and < do.
    connect(AvailableUsersList, &QListWidget::itemDoubleClicked, this, &TNewGroupForm::IncludeBtnClick);
    connect(MembersList, &QListWidget::itemDoubleClicked, this, &TNewGroupForm::ExcludeBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TNewGroupForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    addHelpKey(this, ui, help::NewGroup);
}

// Each call replaces the name, lists and test; m_lists is a copy, so the caller's lists stay as
// they were until it reads lists().
void TNewGroupForm::setGroup(const QString &name, const GroupDialogLists &lists,
                             std::function<bool(const QString &)> nameTaken)
{
    NewGroupFld->setText(NewGroupName(name));
    m_lists = lists;
    m_nameTaken = std::move(nameTaken);
    showLists();
    SetButtons();
}

// Read through NewGroupName, so OK checks and the caller receives the same form of the name.
QString TNewGroupForm::groupName() const { return NewGroupName(NewGroupFld->text()); }

void TNewGroupForm::showLists()
{
    AvailableUsersList->clear();
    AvailableUsersList->addItems(m_lists.available);
    MembersList->clear();
    MembersList->addItems(m_lists.members);
}

QList<int> TNewGroupForm::selectedRows(const QListWidget *list)
{
    // Rows come out in ascending order from a scan of every item; nothing selected gives an empty
    // list.
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.append(i);
    return rows;
}

void TNewGroupForm::SetItem(QListWidget *list, int index)
{
    // An index outside the list, such as -1 once it is empty, leaves no row chosen.
    list->setFocus();
    if (index >= 0 && index < list->count())
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    SetButtons();
}

void TNewGroupForm::SetButtons()
{
    // Follows m_lists, not the widgets: after >> the available side is empty, so > and >> turn off
    // while < and << turn on.
    const bool available = !m_lists.available.isEmpty();
    const bool members = !m_lists.members.isEmpty();
    IncludeBtn->setEnabled(available);
    IncAllBtn->setEnabled(available);
    ExcludeBtn->setEnabled(members);
    ExAllBtn->setEnabled(members);
}

void TNewGroupForm::IncludeBtnClick()
{
    // The last argument is false when moving into the members and true when moving back.
    const int at = MoveSelected(m_lists.available, m_lists.members, selectedRows(AvailableUsersList), false);
    showLists();
    SetItem(AvailableUsersList, at);
}

void TNewGroupForm::IncAllBtnClick()
{
    const int at = MoveAll(m_lists.available, m_lists.members, false);
    showLists();
    SetItem(AvailableUsersList, at);
}

void TNewGroupForm::ExcludeBtnClick()
{
    const int at = MoveSelected(m_lists.members, m_lists.available, selectedRows(MembersList), true);
    showLists();
    SetItem(MembersList, at);
}

void TNewGroupForm::ExAllBtnClick()
{
    const int at = MoveAll(m_lists.members, m_lists.available, true);
    showLists();
    SetItem(MembersList, at);
}

void TNewGroupForm::OKBtnClick()
{
    const QString name = groupName();
    // A name is tested only when it is not empty and a nameTaken test was given; without one, no
    // name counts as taken.
    const bool taken = !name.isEmpty() && m_nameTaken && m_nameTaken(name);
    if (const QString problem = CheckGroupDialog(name, m_lists.members, taken); !problem.isEmpty()) {
        m_ui.error(problem);
        // A free, non-empty name with no members is the one case that sends focus to the available
        // users, where members can be picked.
        if (name.isEmpty() || taken || !m_lists.members.isEmpty())
            NewGroupFld->setFocus();
        else
            AvailableUsersList->setFocus();
        return;
    }
    accept();
}

void TNewGroupForm::showEvent(QShowEvent *e)
{
    // Runs at every showing of the reused dialog, so the name field always starts with focus.
    QDialog::showEvent(e);
    NewGroupFld->setFocus();
}

} // namespace nv
