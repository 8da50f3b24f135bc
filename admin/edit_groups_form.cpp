/*
 * Shows the Edit Groups window: a list of the group names with OK, Add, Edit and Delete as buttons
 * and as menu items. Each handler reads the current row, runs the matching function of edit_groups
 * on m_ws and m_dir, and then refreshes the list from GroupsArr. Add and Edit share one group
 * dialog, made on first use and reset through setGroup before each showing. Because every change
 * is already written, OK and Cancel only close the window.
 */
#include "admin/edit_groups_form.h"

#include "admin/admin_texts.h"
#include "admin/edit_groups.h"
#include "admin/new_group_dialog.h"
#include "directory/users_and_groups.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/qt_window_geometry.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace nv {

namespace texts = admin_texts;

TEditGroupsForm::TEditGroupsForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_dir(dir)
{
    setObjectName(QStringLiteral("EditGroupsForm"));
    setWindowTitle(texts::GroupsCaption);

    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menu bar inside the window even on platforms that would otherwise move it to a
    // global menu bar.
    m_menuBar->setNativeMenuBar(false);
    QMenu *file = m_menuBar->addMenu(texts::FileMenu);
    file->setObjectName(QStringLiteral("File1"));
    Ok1 = menuItem(file, "Ok1", texts::OkItem);
    Cancel1 = menuItem(file, "Cancel1", texts::CancelItem);
    QMenu *edit = m_menuBar->addMenu(texts::EditMenu);
    edit->setObjectName(QStringLiteral("Edit1"));
    Add1 = menuItem(edit, "Add1", texts::AddCaption);
    Delete1 = menuItem(edit, "Delete1", texts::DeleteCaption);

    GroupsListBox = new QListWidget(this);
    GroupsListBox->setObjectName(QStringLiteral("GroupsListBox"));
    // A fixed-width font plus a width of 19 'M' characters and 24 pixels of margin keep the widest
    // group name visible.
    GroupsListBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int lineWidth = GroupsListBox->fontMetrics().horizontalAdvance(QString(19, QLatin1Char('M')));
    GroupsListBox->setMinimumSize(lineWidth + 24, 120);

    OKBtn = pushButton(this, "OKBtn", texts::OkCaption);
    OKBtn->setDefault(true);
    btnAdd = pushButton(this, "btnAdd", texts::AddCaption);
    btnEdit = pushButton(this, "btnEdit", texts::EditCaption);
    btnDelete = pushButton(this, "btnDelete", texts::DeleteCaption);

    auto *grid = new QGridLayout(this);
    // The layout puts the menu bar above the grid's rows.
    grid->setMenuBar(m_menuBar);
    // The list spans rows 0 to 5 of column 0. Row 1 is an empty gap between OK and Add, and row 5
    // stretches so the buttons stay at the top.
    grid->addWidget(GroupsListBox, 0, 0, 6, 1);
    grid->addWidget(OKBtn, 0, 1);
    grid->setRowMinimumHeight(1, 12);
    grid->addWidget(btnAdd, 2, 1);
    grid->addWidget(btnEdit, 3, 1);
    grid->addWidget(btnDelete, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);

    setTabOrder(GroupsListBox, OKBtn);
    setTabOrder(OKBtn, btnAdd);
    setTabOrder(btnAdd, btnEdit);
    setTabOrder(btnEdit, btnDelete);

    // Every change is on disk already: OK, Cancel and Esc only close.
    connect(GroupsListBox, &QListWidget::itemDoubleClicked, this, &TEditGroupsForm::EditSelectedGroup);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Ok1, &QAction::triggered, this, &QDialog::accept);
    connect(Cancel1, &QAction::triggered, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TEditGroupsForm::AddGroup);
    connect(Add1, &QAction::triggered, this, &TEditGroupsForm::AddGroup);
    connect(btnEdit, &QPushButton::clicked, this, &TEditGroupsForm::EditSelectedGroup);
    connect(btnDelete, &QPushButton::clicked, this, &TEditGroupsForm::DeleteSelectedGroup);
    connect(Delete1, &QAction::triggered, this, &TEditGroupsForm::DeleteSelectedGroup);

    addHelpKey(this, ws.ui, help::Groups);
    letButtonsTakeMnemonics(this);
    m_geometry = new StoredGeometry(ws, this, QStringLiteral("frmGroups"));
}

// Refills the list first, so it shows GroupsArr as it is now and not as it was at an earlier
// showing.
int TEditGroupsForm::execute()
{
    FormShow();
    return m_ws.ui.showModal(this);
}

// Made on first use and kept; each handler resets it through setGroup before showing it.
TNewGroupForm *TEditGroupsForm::groupDialog()
{
    if (!m_dialog)
        m_dialog = new TNewGroupForm(m_ws.ui, this);
    return m_dialog;
}

void TEditGroupsForm::FormShow() { fillList(0); }

// Rebuilding from GroupsArr keeps line i in step with entry i. A select outside the list leaves no
// row current.
void TEditGroupsForm::fillList(int select)
{
    GroupsListBox->clear();
    for (const TGroupRec &g : m_dir.GroupsArr)
        GroupsListBox->addItem(g.GroupName);
    if (select >= 0 && select < GroupsListBox->count())
        GroupsListBox->setCurrentRow(select);
    GroupsListBox->setFocus();
}

void TEditGroupsForm::AddGroup()
{
    TNewGroupForm *dlg = groupDialog();
    // The callback lets the dialog ask whether a name is taken by any group, with -1 meaning no
    // group is excluded.
    dlg->setGroup(QString(), NewGroupLists(m_dir),
                  [this](const QString &name) { return GroupNameTaken(m_ws, m_dir, name, -1); });
    if (m_ws.ui.showModal(dlg) == QDialog::Accepted) {
        // The nv:: qualifier is needed because the member function AddGroup hides the free
        // function of the same name.
        const int at = nv::AddGroup(m_ws, m_dir, dlg->groupName(), dlg->lists().members);
        if (at >= 0)
            fillList(at);
    }
    GroupsListBox->setFocus();
}

void TEditGroupsForm::EditSelectedGroup()
{
    // currentRow is -1 when no line is selected, so nothing happens.
    const int row = GroupsListBox->currentRow();
    if (row < 0 || size_t(row) >= m_dir.GroupsArr.size())
        return;
    const QString name = m_dir.GroupsArr[size_t(row)].GroupName;
    TNewGroupForm *dlg = groupDialog();
    dlg->setGroup(name, FillGroupDialog(m_ws, m_dir, name),
                  [this, row](const QString &typed) { return GroupNameTaken(m_ws, m_dir, typed, row); });
    if (m_ws.ui.showModal(dlg) == QDialog::Accepted
        && EditGroup(m_ws, m_dir, row, dlg->groupName(), dlg->lists().members)) {
        // Only this line is updated, because EditGroup renames the entry in place without sorting.
        GroupsListBox->item(row)->setText(m_dir.GroupsArr[size_t(row)].GroupName);
        GroupsListBox->setCurrentRow(row);
    }
    GroupsListBox->setFocus();
}

void TEditGroupsForm::DeleteSelectedGroup()
{
    const int row = GroupsListBox->currentRow();
    if (row < 0 || size_t(row) >= m_dir.GroupsArr.size())
        return;
    const DeleteGroupResult r = DeleteGroup(m_ws, m_dir, row);
    if (r.deleted)
        fillList(r.select);
    GroupsListBox->setFocus();
}

} // namespace nv
