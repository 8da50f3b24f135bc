/*
 * The multiple-recipient dialog: the users list, the To, Cc and Bcc lists, move buttons, the
 * active-only filter, the message text and the send. Each non-spontaneous show runs FormShow,
 * which rebuilds the four lists from m_presets through nv::FillLists. Every move, whether by
 * button, double click or Enter in a list, goes through moveEntries: it reads both lists into
 * string lists, lets MoveSelected decide, and writes both back. btnSend hands the three lists to
 * nv::SendToLists and accepts only on Sent.
 */
#include "compose/create_msg_multi_form.h"

#include "compose/compose_texts.h"
#include "compose/qt_compose_frame.h"
#include "platform/ui.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/workstation.h"
#include "reading/read_msg.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace nv {

namespace ctexts = compose_texts;

namespace {

// The designed window, inside Panel1.
constexpr int kListTop = 24;
// The users list runs from 8 to 228 and ends at 24 + 232 = 256, level with the bottom of
// SendBccList at 184 + 72.
constexpr int kUsersWidth = 220;
constexpr int kUsersHeight = 232;
// The move buttons fill 236 to 314, an 8-pixel gap on each side between the users list and the
// destination lists at 330.
constexpr int kMoveLeft = 236;
constexpr int kMoveWidth = 78;
constexpr int kDstLeft = 330;
constexpr int kDstWidth = 293;
constexpr int kDstHeight = 72;
// Each destination list is 72 tall on an 80 step, so To, Cc and Bcc start at 24, 104 and 184 with
// 8 pixels between them.
constexpr int kDstStep = 80;

QListWidget *nameList(QWidget *parent, const char *name, const QRect &r)
{
    auto *l = named(new QListWidget(parent), name);
    // Extended selection lets several rows be moved at once with Shift or Ctrl.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setGeometry(r);
    return l;
}

} // namespace

TfrmCreateMsgMulti::TfrmCreateMsgMulti(Workstation &ws, UsersAndGroups &dir, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_dir(dir)
{
    setObjectName(QStringLiteral("frmCreateMsgMulti"));
    setWindowTitle(ctexts::MultiCaption);
    addHelpKey(this, ws.ui, kHelpContext);
    buildControls();
    // The fixed size rules out resizing, so the geometry set in buildControls is final.
    setFixedSize(kClientWidth, kClientHeight);
    // The dialog is centred on the primary screen's available area; with no screen it keeps its
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmCreateMsgMulti::buildControls()
{
    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(8, 8, kClientWidth - 16, 400);
    QWidget *p = Panel1;

    SrcLabel = named(new QLabel(ctexts::UsersListLabel, p), "SrcLabel");
    SrcLabel->setGeometry(8, 4, 200, 18);
    UsersList = nameList(p, "UsersList", QRect(8, kListTop, kUsersWidth, kUsersHeight));
    SrcLabel->setBuddy(UsersList);

    DstLabel = named(new QLabel(ctexts::RecipientsListLabel, p), "DstLabel");
    DstLabel->setGeometry(kDstLeft, 4, 200, 18);
    SendToList = nameList(p, "SendToList", QRect(kDstLeft, kListTop, kDstWidth, kDstHeight));
    SendCcList = nameList(p, "SendCcList", QRect(kDstLeft, kListTop + kDstStep, kDstWidth, kDstHeight));
    SendBccList = nameList(p, "SendBccList", QRect(kDstLeft, kListTop + 2 * kDstStep, kDstWidth, kDstHeight));
    DstLabel->setBuddy(SendToList);

    auto button = [p](const char *name, const QString &caption, const QString &hint, int top) {
        auto *b = named(new QPushButton(caption, p), name);
        b->setAutoDefault(false);
        b->setToolTip(hint);
        b->setGeometry(kMoveLeft, top, kMoveWidth, 25);
        return b;
    };
    // Each pair sits beside its list: the add button 6 below the list's top and the remove button
    // 38 below it.
    ToBtn = button("ToBtn", ctexts::ToBtnCaption, ctexts::ToBtnHint, kListTop + 6);
    ToRemoveBtn = button("ToRemoveBtn", ctexts::RemoveBtnCaption, ctexts::ToRemoveHint, kListTop + 38);
    CcBtn = button("CcBtn", ctexts::CcBtnCaption, ctexts::CcBtnHint, kListTop + kDstStep + 6);
    CcRemoveBtn = button("CcRemoveBtn", ctexts::RemoveBtnCaption, ctexts::CcRemoveHint, kListTop + kDstStep + 38);
    BccBtn = button("BccBtn", ctexts::BccBtnCaption, ctexts::BccBtnHint, kListTop + 2 * kDstStep + 6);
    BccRemoveBtn =
        button("BccRemoveBtn", ctexts::RemoveBtnCaption, ctexts::BccRemoveHint, kListTop + 2 * kDstStep + 38);

    ActiveOnlyChk = named(new QCheckBox(ctexts::ActiveOnlyCaption, p), "ActiveOnlyChk");
    RefreshBtn = named(new QPushButton(ctexts::RefreshCaption, p), "RefreshBtn");
    RefreshBtn->setAutoDefault(false);
    RefreshBtn->setToolTip(ctexts::RefreshHint);
    // Refresh is right-aligned with the users list (x 136) just below it, at 262.
    RefreshBtn->setGeometry(8 + kUsersWidth - 92, kListTop + kUsersHeight + 6, 92, 25);
    // The check box ends short of the button: a click there is the button's.
    ActiveOnlyChk->setGeometry(8, kListTop + kUsersHeight + 8, RefreshBtn->x() - 4 - 8, 22);

    Label1 = named(new QLabel(ctexts::MultiMessageLabel, p), "Label1");
    Label1->setGeometry(8, 294, 100, 18);
    memoMessage = named(new QPlainTextEdit(p), "memoMessage");
    memoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoMessage->setTabChangesFocus(true);
    // The width 615 makes the text end at 623, the right edge of the destination lists.
    memoMessage->setGeometry(8, 312, kDstLeft + kDstWidth - 8, 62);
    QPalette pal = memoMessage->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    memoMessage->setPalette(pal);
    Label1->setBuddy(memoMessage);

    UrgentChkBox = named(new QCheckBox(ctexts::MultiUrgentCaption, p), "UrgentChkBox");
    ReceiptChkBox = named(new QCheckBox(ctexts::MultiReceiptCaption, p), "ReceiptChkBox");
    UrgentChkBox->setGeometry(8, 376, 110, 20);
    ReceiptChkBox->setGeometry(124, 376, 140, 20);
    // Not on the Tab round; their mnemonics reach them.
    UrgentChkBox->setFocusPolicy(Qt::ClickFocus);
    ReceiptChkBox->setFocusPolicy(Qt::ClickFocus);

    btnSend = composeButton(this, "btnSend", true);
    btnCancel = composeButton(this, "btnCancel", false);
    // Panel1's bottom() is 8 + 400 - 1 = 407, so the buttons sit at 417, 30 pixels apart around
    // the centre.
    const int top = Panel1->geometry().bottom() + 10;
    btnSend->move(kClientWidth / 2 - btnSend->width() - 15, top);
    btnCancel->move(kClientWidth / 2 + 15, top);

    // Enter in any of the four lists is handled in eventFilter.
    for (QListWidget *l : {UsersList, SendToList, SendCcList, SendBccList})
        l->installEventFilter(this);
    const QWidget *order[] = {UsersList, ActiveOnlyChk, RefreshBtn, ToBtn,       ToRemoveBtn, SendToList,
                              CcBtn,     CcRemoveBtn,   SendCcList, BccBtn,      BccRemoveBtn, SendBccList,
                              memoMessage, btnSend,     btnCancel};
    // The tab order is chained pairwise along the array, from UsersList to btnCancel.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));

    connect(ToBtn, &QPushButton::clicked, this, [this] { moveEntries(UsersList, SendToList); });
    connect(CcBtn, &QPushButton::clicked, this, [this] { moveEntries(UsersList, SendCcList); });
    connect(BccBtn, &QPushButton::clicked, this, [this] { moveEntries(UsersList, SendBccList); });
    connect(ToRemoveBtn, &QPushButton::clicked, this, [this] { moveEntries(SendToList, UsersList); });
    connect(CcRemoveBtn, &QPushButton::clicked, this, [this] { moveEntries(SendCcList, UsersList); });
    connect(BccRemoveBtn, &QPushButton::clicked, this, [this] { moveEntries(SendBccList, UsersList); });
    connect(UsersList, &QListWidget::itemDoubleClicked, this, [this] { moveEntries(UsersList, SendToList); });
    connect(SendToList, &QListWidget::itemDoubleClicked, this, [this] { moveEntries(SendToList, UsersList); });
    connect(SendCcList, &QListWidget::itemDoubleClicked, this, [this] { moveEntries(SendCcList, UsersList); });
    connect(SendBccList, &QListWidget::itemDoubleClicked, this, [this] { moveEntries(SendBccList, UsersList); });
    // Checking the box or pressing Refresh rebuilds the lists from the presets, undoing any moves
    // made since the last fill. The clicked signal comes only from the user, so setChecked in
    // FormShow does not refill.
    connect(ActiveOnlyChk, &QCheckBox::clicked, this, [this] { FillLists(ActiveOnlyChk->isChecked()); });
    connect(RefreshBtn, &QPushButton::clicked, this, [this] { FillLists(ActiveOnlyChk->isChecked()); });
    connect(btnSend, &QToolButton::clicked, this, &TfrmCreateMsgMulti::SendToLists);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmCreateMsgMulti::setMessage(const QStringList &lines)
{
    memoMessage->setPlainText(lines.join(QLatin1Char('\n')));
    // The cursor goes to the start so the top of the message is in view.
    memoMessage->moveCursor(QTextCursor::Start);
}

void TfrmCreateMsgMulti::clearChecks()
{
    UrgentChkBox->setChecked(false);
    ReceiptChkBox->setChecked(false);
}

QStringList TfrmCreateMsgMulti::items(const QListWidget *list)
{
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

void TfrmCreateMsgMulti::showNames(QListWidget *list, const QStringList &names)
{
    // Repaints are held off while the list is cleared and refilled.
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(names);
    list->setUpdatesEnabled(true);
}

// Each showing starts with active-only off and the lists rebuilt from m_presets; with a To preset
// the focus starts in the message text.
void TfrmCreateMsgMulti::FormShow()
{
    ActiveOnlyChk->setChecked(false);
    if (!m_presets.PresetTo.isEmpty())
        memoMessage->setFocus();
    FillLists(false);
}

void TfrmCreateMsgMulti::FillLists(bool activeOnly)
{
    const MultiLists l = nv::FillLists(m_ws, m_dir, m_presets, activeOnly);
    showNames(UsersList, l.UsersList);
    showNames(SendToList, l.SendToList);
    showNames(SendCcList, l.SendCcList);
    showNames(SendBccList, l.SendBccList);
}

void TfrmCreateMsgMulti::moveEntries(QListWidget *source, QListWidget *destination)
{
    QList<int> rows;
    // The selected rows are read as row numbers, whichever order selectedItems returns them in;
    // MoveSelected sorts them.
    for (const QListWidgetItem *item : source->selectedItems())
        rows.append(source->row(item));
    const ListMove m = MoveSelected(items(source), rows, items(destination));
    showNames(source, m.source);
    showNames(destination, m.destination);
    if (m.select >= 0) {
        // ClearAndSelect leaves just that row selected, so the next move takes only it unless the
        // user extends the selection.
        source->setCurrentRow(m.select, QItemSelectionModel::ClearAndSelect);
        source->scrollToItem(source->item(m.select));
    }
}

void TfrmCreateMsgMulti::SendToLists()
{
    const MultiSend r = nv::SendToLists(m_ws, m_dir, items(SendToList), items(SendCcList), items(SendBccList),
                                        UrgentChkBox->isChecked(), ReceiptChkBox->isChecked(),
                                        read_msg::splitTextLines(memoMessage->toPlainText()));
    if (r == MultiSend::Sent)
        accept();
    else
        UsersList->setFocus();
}

void TfrmCreateMsgMulti::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for instance a restore; only a show from the
    // program rebuilds the lists.
    if (!e->spontaneous())
        FormShow();
}

void TfrmCreateMsgMulti::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // A button pressed with Enter does what it says.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()))
            b->click();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmCreateMsgMulti::eventFilter(QObject *watched, QEvent *e)
{
    // Enter in a list does what its double click does.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            if (watched == UsersList)
                moveEntries(UsersList, SendToList);
            else if (auto *list = qobject_cast<QListWidget *>(watched))
                moveEntries(list, UsersList);
            // Returning true keeps the list from handling the key itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace nv
