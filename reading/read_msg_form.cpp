/*
 * Builds the read window: a menu bar above a client widget that holds the header fields, the text
 * and a right-hand column of quick replies and buttons, placed at fixed positions and moved by
 * layoutControls as the window is resized. An opener loads a ReadMsgContent through fill (directly
 * or through fillFromFolderRecord or fillFromInboxRow), which resets the outcome; commands then
 * work from that stored copy through the read_msg functions, set m_outcome and close with
 * closeByCommand. Replying, choosing a folder and printing go through handlers set from outside,
 * and the reply and save commands stay disabled until their handler is set. Activation sends an
 * owed receipt once per fill, and a close that no command started asks the delete question first.
 */
#include "reading/read_msg_form.h"

#include "directory/privileges.h"
#include "mainwin/qt_msg_grid.h"
#include "platform/help_contexts.h"
#include "platform/ini_profile.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_shared_mnemonic.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/msg_report.h"
#include "reading/qt_msg_report.h"
#include "reading/reading_texts.h"
#include "reading/receipt.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace nv {

namespace rtexts = reading_texts;

namespace {

// The ini section that holds the window's outer size; the defaults below apply when no size is
// stored.
const QString kFrmRead = QStringLiteral("frmRead");
constexpr int kDefaultHeight = 406;
constexpr int kDefaultWidth = 589;

// Layout of the designed window (client area below the menu bar).
constexpr int kMargin = 16;
// The text's top edge; layoutControls keeps this y and changes only its width and height.
constexpr int kMessageTop = 160;
constexpr int kUrgentWidth = 69;
constexpr int kTextCutLeft = 88; // the notice of a cut text, right of "Message:"
constexpr int kRightColumnWidth = 120;
constexpr int kSentLeft = 260;
// From the right edge of the fields (and of the text) to the client's.
constexpr int kRightOfFields = 146;
// The client height (below the menu bar) that holds the right-hand column
// and some lines of the text.
constexpr int kMinClientHeight = 280;

// Every label is 18 pixels high; the default width of 44 fits the short captions.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 44)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(x, y, w, 18);
    return l;
}

// Read-only, yet the keyboard moves a visible cursor in it: the focus shows,
// and Ctrl+Home and Ctrl+End go to the start and the end.
template <class Memo = QPlainTextEdit> Memo *readOnlyMemo(QWidget *parent, const char *name)
{
    // ToList and CcList use NamesMemo; BccList, ReceiptMsg and InMessage use plain QPlainTextEdit.
    auto *m = named(new Memo(parent), name);
    m->setReadOnly(true);
    m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab moves on through the tab order instead of being taken by the memo.
    m->setTabChangesFocus(true);
    return m;
}

// An invisible break after every ";" of a names list, so that a long list
// wraps between names, never inside one.
const QChar kNameBreak(0x200B);

// Turns "a;b;" into "a;", break, "b;", break; this is used only for display, and m_msg keeps the
// lists unchanged.
QString breakableNames(QString names) { return names.replace(QLatin1Char(';'), QStringLiteral(";") + kNameBreak); }

// A names list whose copies leave the invisible breaks out.
class NamesMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        QMimeData *data = QPlainTextEdit::createMimeDataFromSelection();
        // Pasted copies match the stored list, without the break characters the display added.
        data->setText(data->text().remove(kNameBreak));
        return data;
    }
};

} // namespace

TReadMsgForm::TReadMsgForm(Workstation &ws, QWidget *parent) : QDialog(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("ReadMsgForm"));
    setWindowTitle(rtexts::ReadMsgCaption);
    addHelpKey(this, ws.ui, help::ReadMsg);
    setSizeGripEnabled(true);
    // Menus come first: shareMnemonics needs the menu bar and the Mark As Read button, and the
    // minimum size below measures SentOn's font.
    buildMenus();
    buildControls();
    shareMnemonics();

    // The smallest window at which every control is visible: the full date
    // beside the sender, the right-hand column beside the fields, the text
    // with a few lines beside the buttons. A stored size below it is raised.
    const int sentWidth = dateTimeTextWidth(SentOn->font()) + 12;
    // With a date width of 120 the minimum width is 260 + 132 + 146 = 538; the height adds the
    // menu bar to kMinClientHeight.
    setMinimumSize(kSentLeft + sentWidth + kRightOfFields, kMinClientHeight + m_menuBar->sizeHint().height());

    // Creating keeps FormResize from laying out or storing a size while the stored size is
    // applied.
    Creating = true;
    IniProfile ini(ws.files, ws.iniPath);
    const int h = ini.readInt(kFrmRead, QStringLiteral("Height"), kDefaultHeight);
    const int w = ini.readInt(kFrmRead, QStringLiteral("Width"), kDefaultWidth);
    // resizeOuter takes off the frame allowance and keeps the client at least 200 by 120; the
    // minimum size set above can raise it further.
    resizeOuter(w, h);
    Creating = false;
    Closing = false;
    // A stored size other than the designed one is laid out at once.
    m_lastSize = size();
    layoutFrame();
    layoutControls();
    // The quick replies are loaded once per window, not per message; the command states then
    // disable replying until a handler is set.
    LoadQuickReplys();
    updateCommandStates();
}

void TReadMsgForm::buildMenus()
{
    m_menuBar = named(new QMenuBar(this), "MainMenu1");
    m_menuBar->setNativeMenuBar(false);
    // Each action is also added to the dialog itself, so a shortcut works while the menu is
    // closed; only actions given a key get one.
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    QMenu *file = named(m_menuBar->addMenu(rtexts::FileMenu), "File1");
    Save1 = add(file, "Save1", rtexts::SaveCaption);
    Print1 = add(file, "Print1", rtexts::PrintCaption);
    Exit1 = add(file, "Exit1", rtexts::ExitCaption);

    QMenu *edit = named(m_menuBar->addMenu(rtexts::EditMenu), "Edit1");
    Cut1 = add(edit, "Cut1", rtexts::CutCaption, QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = add(edit, "Copy1", rtexts::CopyCaption, QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = add(edit, "Paste1", rtexts::PasteCaption, QKeySequence(Qt::CTRL | Qt::Key_V));
    Delete2 = add(edit, "Delete2", rtexts::DeleteCaption, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    SelectAll1 = add(edit, "SelectAll1", rtexts::SelectAllCaption);
    // The text is read-only: nothing to cut, paste or clear.
    Cut1->setEnabled(false);
    Paste1->setEnabled(false);
    Delete2->setEnabled(false);

    QMenu *message = named(m_menuBar->addMenu(rtexts::MessageMenu), "Message1");
    Reply1 = add(message, "Reply1", rtexts::ReplyCaption);
    ReplyAll1 = add(message, "ReplyAll1", rtexts::ReplyAllCaption);
    Delete1 = add(message, "Delete1", rtexts::DeleteCaption);

    connect(Save1, &QAction::triggered, this, &TReadMsgForm::SaveToFolder);
    connect(Print1, &QAction::triggered, this, &TReadMsgForm::PrintMsg);
    connect(Exit1, &QAction::triggered, this, [this] { close(); }); // through the delete question
    // Copy and Select All act on the message text only, not on the names lists.
    connect(Copy1, &QAction::triggered, this, [this] { InMessage->copy(); });
    connect(SelectAll1, &QAction::triggered, this, [this] { InMessage->selectAll(); });
    connect(Reply1, &QAction::triggered, this, [this] { ReplyToMsg(QString(), read_msg::ReplyMode::Reply); });
    connect(ReplyAll1, &QAction::triggered, this, [this] { ReplyToMsg(QString(), read_msg::ReplyMode::ReplyAll); });
    connect(Delete1, &QAction::triggered, this, &TReadMsgForm::ConfirmDelete);
}

void TReadMsgForm::shareMnemonics()
{
    // "&Message" and "&Mark As Read" share Alt+M: the key marks the message
    // as read when the button is there; the menu is reached with F10.
    giveMnemonicToButton(m_menuBar, btnMarkAsRead);
    openMenusWithF10(this, m_menuBar);
}

void TReadMsgForm::buildControls()
{
    // Every control is a child of this widget, so their coordinates count from below the menu bar,
    // where layoutFrame places it.
    m_client = named(new QWidget(this), "ClientArea");
    QWidget *c = m_client;

    UrgentFld = named(new QLineEdit(c), "UrgentFld");
    UrgentFld->setReadOnly(true);
    UrgentFld->setFrame(false);
    // The field cannot take focus, so Tab passes over it.
    UrgentFld->setFocusPolicy(Qt::NoFocus);
    UrgentFld->setAlignment(Qt::AlignCenter);
    QFont bold = UrgentFld->font();
    bold.setBold(true);
    UrgentFld->setFont(bold);
    QPalette red = UrgentFld->palette();
    red.setColor(QPalette::Text, Qt::red);
    // A frameless field painted in the window colour looks like a label; only its red bold text
    // shows.
    red.setColor(QPalette::Base, palette().color(QPalette::Window));
    UrgentFld->setPalette(red);
    UrgentFld->setGeometry(191, 4, kUrgentWidth, 20);

    ReceiptMsgFld = named(new QLineEdit(c), "ReceiptMsgFld");
    ReceiptMsgFld->setFrame(false);
    ReceiptMsgFld->setReadOnly(true);
    ReceiptMsgFld->setFocusPolicy(Qt::NoFocus);
    QPalette plain = ReceiptMsgFld->palette();
    plain.setColor(QPalette::Base, palette().color(QPalette::Window));
    ReceiptMsgFld->setPalette(plain);
    ReceiptMsgFld->setGeometry(320, 4, 110, 20);

    lblFrom = label(c, "Label1", rtexts::FromLabel, kMargin, 30);
    SentFrom = named(new QLineEdit(c), "SentFrom");
    SentFrom->setReadOnly(true);
    SentFrom->setGeometry(60, 28, 150, 22);
    lblSent = label(c, "Label2", rtexts::SentLabel, 222, 30, 36);
    SentOn = named(new QLineEdit(c), "SentOn");
    SentOn->setReadOnly(true);
    SentOn->setGeometry(kSentLeft, 28, 175, 22);

    lblTo = label(c, "Label3", rtexts::ToLabel, kMargin, 56);
    ToList = readOnlyMemo<NamesMemo>(c, "ToList");
    // To always shows its scroll bar, Cc only when the names overflow.
    ToList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToList->setGeometry(60, 54, 375, 40);
    lblCc = label(c, "Label4", rtexts::CcLabel, kMargin, 100);
    CcList = readOnlyMemo<NamesMemo>(c, "CcList");
    CcList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CcList->setGeometry(60, 98, 375, 40);
    BccList = readOnlyMemo(c, "BccList");
    BccList->hide();

    lblMessage = label(c, "Label5", rtexts::MessageLabel, kMargin, 142, 80);
    // At the designed width this is 419 + 16 - 88 = 347, so the notice ends where the text ends.
    TextCutLbl = label(c, "TextCutLbl", rtexts::TextCutNotice, kTextCutLeft, 142, 419 + kMargin - kTextCutLeft);
    QFont italic = TextCutLbl->font();
    italic.setItalic(true);
    TextCutLbl->setFont(italic);
    TextCutLbl->setToolTip(rtexts::TextCutNotice); // whole, where a narrow window cuts the label
    TextCutLbl->hide();
    InMessage = readOnlyMemo(c, "InMessage");
    InMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InMessage->setGeometry(kMargin, kMessageTop, 419, 199);

    // Never shown or enabled: it carries the receiptOwed flag from fill to FormActivate.
    SendReceiptBox = named(new QCheckBox(c), "SendReceiptBox");
    SendReceiptBox->setEnabled(false);
    SendReceiptBox->hide();
    // Hidden; SendReceipt fills it with the receipt's lines.
    ReceiptMsg = readOnlyMemo(c, "ReceiptMsg");
    ReceiptMsg->hide();

    // The right column's left edge at the designed width; layoutControls later puts it at the
    // client width less 134.
    const int x = 447;
    lblQuickReply = label(c, "Label6", rtexts::QuickReplyLabel, x, 4, kRightColumnWidth);
    QuickReplies = named(new QComboBox(c), "QuickReplies");
    QuickReplies->setEditable(false);
    QuickReplies->setGeometry(x, 22, kRightColumnWidth, 24);
    // activated fires on every user choice, even of the item already shown; FormActivate clears
    // the choice again.
    connect(QuickReplies, &QComboBox::activated, this, &TReadMsgForm::quickReplyChosen);

    auto button = [&](const char *name, const QString &caption, int y) {
        auto *b = named(new QPushButton(caption, c), name);
        // A focused button does not become the default, so Enter presses none of them.
        b->setAutoDefault(false);
        b->setGeometry(x, y, kRightColumnWidth, 25);
        return b;
    };
    ReplyBtn = button("ReplyBtn", rtexts::ReplyCaption, 56);
    ReplyAllBtn = button("ReplyAllBtn", rtexts::ReplyAllCaption, 87);
    SaveBtn = button("SaveBtn", rtexts::SaveCaption, 118);
    PrintBtn = button("PrintBtn", rtexts::PrintCaption, 149);
    DeleteBtn = button("DeleteBtn", rtexts::DeleteCaption, 180);
    ExitBtn = button("ExitBtn", rtexts::ExitCaption, 211);
    btnMarkAsRead = button("btnMarkAsRead", rtexts::MarkAsReadCaption, 242);

    connect(ReplyBtn, &QPushButton::clicked, this, [this] { ReplyToMsg(QString(), read_msg::ReplyMode::Reply); });
    connect(ReplyAllBtn, &QPushButton::clicked, this,
            [this] { ReplyToMsg(QString(), read_msg::ReplyMode::ReplyAll); });
    connect(SaveBtn, &QPushButton::clicked, this, &TReadMsgForm::SaveToFolder);
    connect(PrintBtn, &QPushButton::clicked, this, &TReadMsgForm::PrintMsg);
    connect(DeleteBtn, &QPushButton::clicked, this, &TReadMsgForm::ConfirmDelete);
    connect(ExitBtn, &QPushButton::clicked, this, &TReadMsgForm::ExitBtnClick);
    connect(btnMarkAsRead, &QPushButton::clicked, this, &TReadMsgForm::btnMarkAsReadClick);

    // The order of the layout: the fields from the top, then the column on
    // the right from the top.
    QWidget *const order[] = {SentFrom, SentOn,  ToList,   CcList,    InMessage, QuickReplies, ReplyBtn,
                              ReplyAllBtn, SaveBtn, PrintBtn, DeleteBtn, ExitBtn,   btnMarkAsRead};
    // Each control is chained to the next in the array, which gives the order of the comment
    // above.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Each label's mnemonic moves the focus to its field.
    lblFrom->setBuddy(SentFrom);
    lblSent->setBuddy(SentOn);
    lblTo->setBuddy(ToList);
    lblCc->setBuddy(CcList);
    lblMessage->setBuddy(InMessage);
    lblQuickReply->setBuddy(QuickReplies);
}

// ---- openers

void TReadMsgForm::fill(const ReadMsgContent &msg, bool newMessage)
{
    // The commands read this copy, never the widgets.
    m_msg = msg;
    SentFrom->setText(msg.SentFrom);
    SentOn->setText(msg.SentOn);
    UrgentFld->setText(msg.urgent ? rtexts::UrgentText : QString());
    ToList->setPlainText(breakableNames(msg.ToList));
    CcList->setPlainText(breakableNames(msg.CcList));
    BccList->setPlainText(msg.BccList);
    InMessage->setPlainText(msg.InMessage.join(QLatin1Char('\n')));
    // The window is filled again for other messages, so the text is scrolled back to the top.
    InMessage->verticalScrollBar()->setValue(0);
    TextCutLbl->setVisible(msg.textCut);
    // An owed receipt goes out at the next activation, through FormActivate.
    SendReceiptBox->setChecked(msg.receiptOwed);
    // Cleared so that the sent-receipt note of an earlier message does not stay.
    ReceiptMsgFld->clear();
    m_newMessage = newMessage;
    // A new message shows "Keep As New" instead of "Exit" and the Mark As Read button.
    ExitBtn->setText(newMessage ? rtexts::KeepAsNewCaption : rtexts::ExitCaption);
    btnMarkAsRead->setVisible(newMessage);
    // The outcome and Closing are reset so a reused window reports only this showing and asks the
    // delete question again.
    m_outcome = ReadOutcome{};
    Closing = false;
    applyPrivileges();
    InMessage->setFocus();
}

bool TReadMsgForm::fillFromFolderRecord(FolderMsgs &folder, int index)
{
    const auto msg = read_msg::ContentFromFolderRecord(m_ws, folder, index);
    // On failure the window is left unchanged, so it still holds the previous message.
    if (!msg)
        return false;
    fill(*msg, false);
    return true;
}

bool TReadMsgForm::fillFromInboxRow(const NewMsgRow &row)
{
    const auto msg = new_msgs::ContentForRow(m_ws, row);
    if (!msg)
        return false;
    // A row already in the read-inbox opens as an old message: no Keep As New and no Mark As Read.
    fill(*msg, !row.item.InReadInbox);
    return true;
}

// ---- seams

void TReadMsgForm::setReplyHandler(ReplyHandler handler)
{
    // Each setter re-evaluates the command states; an empty function disables its commands again.
    m_reply = std::move(handler);
    updateCommandStates();
}

void TReadMsgForm::setFolderPicker(FolderPicker picker)
{
    m_pickFolder = std::move(picker);
    updateCommandStates();
}

void TReadMsgForm::setPrintHandler(PrintHandler handler)
{
    m_print = std::move(handler);
    updateCommandStates();
}

bool TReadMsgForm::mayReply() const { return privilegesFor(m_ws.settings.Privilege).mayReply; }

void TReadMsgForm::updateCommandStates()
{
    // Replying needs both the privilege and a handler.
    const bool reply = mayReply() && bool(m_reply);
    // setEnabled is called only where the state changes.
    for (QWidget *w : std::initializer_list<QWidget *>{ReplyBtn, ReplyAllBtn, QuickReplies})
        if (w->isEnabled() != reply)
            w->setEnabled(reply);
    for (QAction *a : {Reply1, ReplyAll1})
        a->setEnabled(reply);
    // Saving follows the folder picker alone; Print is never disabled, since PrintMsg falls back
    // to the built-in preview.
    SaveBtn->setEnabled(bool(m_pickFolder));
    Save1->setEnabled(bool(m_pickFolder));
}

// ---- handlers

void TReadMsgForm::FormActivate()
{
    Closing = false;
    // The quick reply drop-down shows no choice at each activation.
    QuickReplies->setCurrentIndex(-1);
    if (SendReceiptBox->isChecked()) {
        // Unchecked before sending, so a failed receipt is not retried at later activations, only
        // after the next fill.
        SendReceiptBox->setChecked(false); // once per showing
        SendReceipt();
    }
}

void TReadMsgForm::applyPrivileges() { updateCommandStates(); }

void TReadMsgForm::LoadQuickReplys()
{
    // Zeroed before loading, so a failed load leaves no count from before.
    QuickReplyCount = 0;
    QuickReplies->clear();
    QStringList replies = read_msg::LoadQuickReplys(m_ws);
    // A sorted list, as the drop-down shows it.
    std::stable_sort(replies.begin(), replies.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QuickReplies->addItems(replies);
    QuickReplyCount = int(replies.size());
    QuickReplies->setCurrentIndex(-1);
}

void TReadMsgForm::SendReceipt()
{
    const QString reader = m_ws.settings.UserName;
    // The receipt text is shown even when sending fails.
    ReceiptMsg->setPlainText(ReceiptLines(reader, m_msg.InMessage).join(QLatin1Char('\n')));
    const ReceiptResult r = read_msg::SendReceiptFor(m_ws, m_msg, m_receiptReports);
    // Only a sent receipt sets the outcome flag and the note; failures are reported, once, inside
    // SendReceiptFor.
    if (r.status == ReceiptResult::Sent) {
        m_outcome.receiptSent = true;
        ReceiptMsgFld->setText(rtexts::ReceiptSentText);
    }
}

void TReadMsgForm::ReplyToMsg(const QString &prefix, read_msg::ReplyMode mode)
{
    // Checked here as well, since quickReplyChosen calls this directly.
    if (!m_reply || !mayReply())
        return;
    m_reply(read_msg::ReplyToMsg(prefix, mode, m_msg)); // the window stays open afterwards
}

void TReadMsgForm::quickReplyChosen(int index)
{
    // An index of -1 (nothing chosen) or outside the list does nothing.
    if (index < 0 || index >= QuickReplies->count())
        return;
    // The chosen reply becomes the prefix, the first line above the quoted text; a quick reply is
    // always a plain Reply.
    ReplyToMsg(QuickReplies->itemText(index), read_msg::ReplyMode::Reply);
}

void TReadMsgForm::SaveToFolder()
{
    if (!m_pickFolder)
        return;
    const std::optional<QString> folder = m_pickFolder();
    // No folder means the picker was cancelled: the window stays open.
    if (!folder)
        return;
    const FolderWrite w = read_msg::WriteMsgToFolder(m_ws, *folder, m_msg);
    if (w == FolderWrite::Gone) {
        // left is not set, so the opener sees no removal for a message it no longer lists.
        closeByCommand(); // filed by another copy of the user's meanwhile: nothing more to do here
        return;
    }
    if (w != FolderWrite::Written)
        return; // not saved: the message stays where it is listed, the window open
    m_outcome.left = ReadOutcome::Left::Saved;
    closeByCommand();
}

void TReadMsgForm::btnMarkAsReadClick()
{
    // The same write as Save, into the read-inbox; the button is visible only for a new message.
    const FolderWrite w = read_msg::WriteMsgToFolder(m_ws, m_ws.InboxBase, m_msg);
    if (w == FolderWrite::Gone) {
        closeByCommand();
        return;
    }
    if (w != FolderWrite::Written)
        return; // not written to the read-inbox: it stays new, the window open
    m_outcome.left = ReadOutcome::Left::MarkedAsRead;
    closeByCommand();
}

void TReadMsgForm::ConfirmDelete()
{
    // No leaves the outcome and the window as they are.
    if (!m_ws.ui.askYesNo(MsgKind::Information, rtexts::DeleteThisQuestion))
        return;
    m_outcome.left = ReadOutcome::Left::Deleted;
    closeByCommand();
}

void TReadMsgForm::ExitBtnClick()
{
    // For an old message the outcome stays Exit, so it stays where it is listed.
    if (m_newMessage)
        m_outcome.left = ReadOutcome::Left::KeepAsNew;
    closeByCommand();
}

void TReadMsgForm::PrintMsg()
{
    // A handler set from outside replaces the built-in preview.
    if (m_print) {
        m_print();
        return;
    }
    // The printout of what the window shows, its body from the text file,
    // in the print preview; back here when the preview closes.
    nv::PrintMsg(m_ws.ui, this, BuildMsgReport(m_ws.files, m_ws.ui, m_msg));
}

void TReadMsgForm::closeByCommand()
{
    // Closing marks a close a command started: closeEvent and reject then pass without the delete
    // question, and FormResize stores no size.
    Closing = true;
    done(QDialog::Accepted);
}

// ---- window events

bool TReadMsgForm::event(QEvent *e)
{
    // Only activations of a visible window count, so the receipt waits until the window is shown.
    if (e->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return QDialog::event(e);
}

void TReadMsgForm::closeEvent(QCloseEvent *e)
{
    // Any close not started by a command, the close box, the menu's Exit or a reject, asks the
    // delete question here.
    if (!Closing) {
        // The close box and "E&xit" of the menu: leaving this way deletes.
        if (!m_ws.ui.askYesNo(MsgKind::Information, rtexts::DeleteThisQuestion)) {
            e->ignore();
            return;
        }
        // A Yes here counts as Deleted, exactly like the Delete command.
        m_outcome.left = ReadOutcome::Left::Deleted;
        Closing = true;
    }
    QDialog::closeEvent(e);
}

void TReadMsgForm::reject()
{
    // A reject while not closing goes through close(), so it meets the delete question as well.
    if (Closing)
        QDialog::reject();
    else
        close();
}

void TReadMsgForm::keyPressEvent(QKeyEvent *e)
{
    // Taken here before QDialog would turn it into reject().
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // no cancel button: Esc leaves nothing
        return;
    }
    QDialog::keyPressEvent(e);
}

QSize TReadMsgForm::outerSize() const { return QSize(width() + kFrameWidth, height() + kFrameHeight); }

void TReadMsgForm::resizeOuter(int w, int h)
{
    // Inverse of outerSize, apart from the floor of 200 by 120 on the client.
    resize(std::max(w - kFrameWidth, 200), std::max(h - kFrameHeight, 120));
}

void TReadMsgForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Runs on every resize, so the menu bar and the client follow even when the stored-size check
    // below returns early.
    layoutFrame();
    if (size() == m_lastSize)
        return; // the size applied at creation, delivered again at the first show
    m_lastSize = size();
    FormResize();
}

void TReadMsgForm::layoutFrame()
{
    // The menu bar gets its preferred height, the client widget all below it.
    const int mh = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), mh);
    m_client->setGeometry(0, mh, width(), height() - mh);
}

void TReadMsgForm::FormResize()
{
    // A size is neither laid out nor stored while the window is being built or closed by a
    // command.
    if (Closing || Creating)
        return;
    layoutControls();
    IniProfile ini(m_ws.files, m_ws.iniPath);
    const QSize outer = outerSize();
    // The outer size is stored, which is what the constructor reads back with resizeOuter.
    ini.writeInts(kFrmRead, {{QStringLiteral("Height"), outer.height()}, {QStringLiteral("Width"), outer.width()}},
                  Sync::Deferred);
}

void TReadMsgForm::layoutControls()
{
    const int cw = m_client->width();
    const int ch = m_client->height();
    // At a client width of 581 the text is 419 wide, its designed width; its height is the client
    // height less 173 (300 gives 127), and a client under 199 high gets 22.
    const int memoWidth = cw - 162;
    InMessage->setGeometry(InMessage->x(), InMessage->y(), memoWidth, ch >= 199 ? ch - 173 : 22);
    // The fields above the text end where it ends, clear of the right-hand
    // column.
    const int fieldsRight = cw - kRightOfFields;
    SentOn->resize(fieldsRight - SentOn->x(), SentOn->height());
    ToList->resize(fieldsRight - ToList->x(), ToList->height());
    CcList->resize(fieldsRight - CcList->x(), CcList->height());
    // Kept from going negative when a narrow text leaves no room right of "Message:".
    TextCutLbl->resize(std::max(memoWidth + kMargin - kTextCutLeft, 0), TextCutLbl->height());
    // Centres the urgent notice over the text: at the designed width (419 - 69) / 2 + 16 = 191.
    UrgentFld->move((memoWidth - kUrgentWidth) / 2 + 16, UrgentFld->y());
    // 581 - 261 = 320 at the designed width, the field's place in buildControls.
    ReceiptMsgFld->move(cw - 261, ReceiptMsgFld->y());
    // 581 - 134 = 447 at the designed width, so the whole column keeps its distance from the right
    // edge.
    for (QWidget *w : std::initializer_list<QWidget *>{lblQuickReply, QuickReplies, ReplyBtn, ReplyAllBtn, SaveBtn,
                                                        PrintBtn, DeleteBtn, ExitBtn, btnMarkAsRead})
        w->move(cw - 134, w->y());
}

} // namespace nv
