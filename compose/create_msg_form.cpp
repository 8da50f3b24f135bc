/*
 * The create window: a ComposeFrame that fills a drop-down of users and groups, turns the list's
 * focus entering and leaving into recipient choices, and sends through nv::SendToChosen. prepare()
 * resets m_recipients and every control before each showing. The focus events of ToNameList reach
 * RecipientListEntered and RecipientListLeft through eventFilter, and showRecipients mirrors
 * m_recipients into three hidden line edits. Leaving by Send or by the send-to-many button sets
 * m_outcome before accept(), so the opener reads how the window closed. applyLayout places the
 * controls from CreateMsgLayoutFor on every resize.
 */
#include "compose/create_msg_form.h"

#include "compose/compose_texts.h"
#include "platform/qt_widgets.h"
#include "platform/workstation.h"
#include "reading/read_msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace nv {

namespace ctexts = compose_texts;

namespace {

// The designed window (client area below the menu).
constexpr int kNameRowTop = 10;
constexpr int kFieldLeft = 8;
constexpr int kFieldTop = 60;
// The list runs from 67 to 215, leaving a 6-pixel gap before SendManyBtn at 221.
constexpr int kNameListWidth = 148;
// SendManyBtn ends at 221 + 104 = 325; the minimum width below adds an 8-pixel margin, giving 333.
constexpr int kSendManyWidth = 104;

// Focus that comes and goes with a popup or another window is no entering
// or leaving of the list.
bool movesWithinWindow(Qt::FocusReason reason)
{
    // Opening the combo's own popup, or a box or another window taking the focus, arrives with
    // these reasons. Ignoring them keeps the text recorded on entering, so such a round trip adds
    // no name.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

TCreateMsgForm::TCreateMsgForm(Workstation &ws, UsersAndGroups &dir, SpellContext &spell, QWidget *parent)
    : ComposeFrame(ws, spell,
                   {"CreateMsgForm", ctexts::CreateMsgCaption, QStringLiteral("frmCreate"), 452, 350, kHelpContext,
                    ctexts::CreateToolsMenu, ctexts::CreateSpellCaption},
                   parent),
      m_dir(dir)
{
    // The minimum size uses the small-window values of CreateMsgLayoutFor: SendManyBtn at 221 for
    // W <= 350, and the buttons at 133 for H <= 235.
    buildControls();
    // Every control shows at the fixed places the layout rule keeps for a
    // small window: the name row, and the buttons below the ticks.
    finishCreation(CreateField, QSize(221 + kSendManyWidth + 8, 133 + SendBtn->height() + 6));
    // The first showing starts from the same reset that the opener repeats before each later one.
    prepare();
}

void TCreateMsgForm::buildControls()
{
    QWidget *c = client();
    Label2 = named(new QLabel(ctexts::SendToLabel, c), "Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(0, kNameRowTop, 60, 24);
    ToNameList = named(new QComboBox(c), "ToNameList");
    // Not editable, so currentText is either a listed name or empty when no row is current.
    ToNameList->setEditable(false);
    ToNameList->setGeometry(67, kNameRowTop, kNameListWidth, 24);
    // Focus in and out of the list is handled in eventFilter, which drives the recipient choice.
    ToNameList->installEventFilter(this);
    Label2->setBuddy(ToNameList);
    SendManyBtn = named(new QPushButton(ctexts::SendManyCaption, c), "SendManyBtn");
    // Keeps it from becoming the dialog's default button when it takes the focus.
    SendManyBtn->setAutoDefault(false);
    // One pixel higher and two taller than the 24-high list, so both are centred on the same row.
    SendManyBtn->setGeometry(221, kNameRowTop - 1, kSendManyWidth, 26);

    Label3 = named(new QLabel(ctexts::CreateMessageLabel, c), "Label3");
    Label3->setGeometry(kFieldLeft, kFieldTop - 20, 100, 18);
    CreateField = named(new QPlainTextEdit(c), "CreateField");
    CreateField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text for the next control in setTabOrder instead of inserting a tab.
    CreateField->setTabChangesFocus(true);
    // Only its position is set here; applyLayout gives it its size.
    CreateField->move(kFieldLeft, kFieldTop);
    // Keeps its selection shown when it has not the focus.
    QPalette pal = CreateField->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    CreateField->setPalette(pal);
    Label3->setBuddy(CreateField);

    UrgentChkBox = named(new QCheckBox(ctexts::UrgentCaption, c), "UrgentChkBox");
    ReceiptChkBox = named(new QCheckBox(ctexts::CreateReceiptCaption, c), "ReceiptChkBox");
    for (QCheckBox *b : {UrgentChkBox, ReceiptChkBox})
        b->resize(b->sizeHint().width(), 18);
    // Both ticks get the receipt box's width. Placed at the same CheckBoxLeft, (W - width) / 2,
    // they line up and are centred together; for W = 452 and a width of 120 that is 166.
    UrgentChkBox->resize(ReceiptChkBox->width(), 18);

    SendBtn = composeButton(c, "SendBtn", true);
    CancelBtn = composeButton(c, "CancelBtn", false);

    // These hidden, read-only holders only mirror the To, Cc and Bcc texts of m_recipients.
    ToList = named(new QLineEdit(c), "ToList");
    CcList = named(new QLineEdit(c), "CcList");
    BccList = named(new QLineEdit(c), "BccList");
    for (QLineEdit *e : {ToList, CcList, BccList}) {
        e->setReadOnly(true);
        e->hide();
    }

    setTabOrder(ToNameList, SendManyBtn);
    setTabOrder(SendManyBtn, CreateField);
    setTabOrder(CreateField, UrgentChkBox);
    setTabOrder(UrgentChkBox, ReceiptChkBox);
    setTabOrder(ReceiptChkBox, SendBtn);
    setTabOrder(SendBtn, CancelBtn);

    connect(SendManyBtn, &QPushButton::clicked, this, &TCreateMsgForm::SendManyBtnClick);
    connect(SendBtn, &QToolButton::clicked, this, &TCreateMsgForm::SendToChosen);
    connect(CancelBtn, &QToolButton::clicked, this, &QDialog::reject);
}

void TCreateMsgForm::prepare()
{
    ResetRecipients(m_recipients);
    ToNameList->clear();
    ToNameList->addItems(FillNameList(m_dir));
    // With no row current the list shows empty text, so leaving it without picking a name adds
    // nothing.
    ToNameList->setCurrentIndex(-1);
    showRecipients();
    CreateField->clear();
    UrgentChkBox->setChecked(false);
    ReceiptChkBox->setChecked(false);
    // Any close other than Send or the send-to-many button reads as Cancelled.
    m_outcome = Outcome::Cancelled;
}

void TCreateMsgForm::showRecipients()
{
    ToList->setText(m_recipients.ToList);
    CcList->setText(m_recipients.CcList);
    BccList->setText(m_recipients.BccList);
}

void TCreateMsgForm::nameListLeft()
{
    // A refusal has already shown its box; the hidden holders are refreshed whatever the result.
    RecipientListLeft(m_ws, m_recipients, ToNameList->currentText());
    showRecipients();
}

void TCreateMsgForm::SendToChosen()
{
    // Sent with Enter or the menu, the list may still have the focus: a
    // choice made just before counts.
    if (ToNameList->hasFocus())
        nameListLeft();
    if (nv::SendToChosen(m_ws, m_dir, m_recipients, UrgentChkBox->isChecked(), ReceiptChkBox->isChecked(),
                         read_msg::splitTextLines(CreateField->toPlainText()))
        != CreateSend::Sent)
        return; // open, with everything as it was
    // The outcome is set before accept() so the opener finds it once exec returns.
    m_outcome = Outcome::Sent;
    accept();
}

void TCreateMsgForm::SendManyBtnClick()
{
    m_outcome = Outcome::SendToMany;
    accept();
}

// OtherFocusReason passes movesWithinWindow, so the FocusIn records the list's text as entered.
void TCreateMsgForm::FormActivate() { ToNameList->setFocus(Qt::OtherFocusReason); }

bool TCreateMsgForm::event(QEvent *e)
{
    // Each time the shown window becomes active, the focus returns to the name list.
    if (e->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return ComposeFrame::event(e);
}

bool TCreateMsgForm::eventFilter(QObject *watched, QEvent *e)
{
    // The event is still passed on below, so the combo handles its own focus as usual.
    if (watched == ToNameList && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (movesWithinWindow(reason)) {
            if (e->type() == QEvent::FocusIn)
                RecipientListEntered(m_recipients, ToNameList->currentText());
            else
                nameListLeft();
        }
    }
    return ComposeFrame::eventFilter(watched, e);
}

void TCreateMsgForm::showEvent(QShowEvent *e)
{
    ComposeFrame::showEvent(e);
    // After prepare() no row is current, so this moves the focus only when a name is already
    // chosen.
    if (ToNameList->currentIndex() >= 0)
        CreateField->setFocus();
}

void TCreateMsgForm::applyLayout(int W, int H)
{
    // For W = 452 and H = 350: half(121) = 60, giving Label2 at 54, the list at 120 and
    // SendManyBtn at 274; the text is 427 x 137, the ticks are at 209 and 227, and the buttons at
    // 248.
    const CreateMsgLayout l = CreateMsgLayoutFor(W, H, ReceiptChkBox->width());
    // Only the x positions of the name row change; their tops stay at kNameRowTop.
    Label2->move(l.Label2Left, Label2->y());
    ToNameList->move(l.ToNameListLeft, ToNameList->y());
    SendManyBtn->move(l.SendManyBtnLeft, SendManyBtn->y());
    // CreateField stays at (8, 60); only its size follows the window.
    CreateField->resize(l.CreateFieldWidth, l.CreateFieldHeight);
    UrgentChkBox->move(l.CheckBoxLeft, l.UrgentTop);
    ReceiptChkBox->move(l.CheckBoxLeft, l.ReceiptTop);
    SendBtn->move(l.SendBtnLeft, l.ButtonsTop);
    CancelBtn->move(l.CancelBtnLeft, l.ButtonsTop);
}

} // namespace nv
