/*
 * Builds the telephone window on ComposeFrame: rows for the recipient, caller, number, subject and
 * action above a free-text field, two ticks, and the Send and Cancel buttons. buildControls puts
 * every control at its small-window position; finishCreation then hands over the text field and
 * runs the first applyLayout, and PhoneMsgLayoutFor moves the controls on each later resize. Each
 * show the program makes refills the name and action lists and empties the text, while prepare,
 * called by the opener, empties the call's fields and the ticks. Send reads the controls into a
 * PhoneCall, hands it to SendPhoneMsg, and closes with accept only when that reports Sent.
 */
#include "compose/phone_msg_form.h"

#include "compose/compose_texts.h"
#include "compose/create_msg.h"
#include "compose/qt_ansi_validator.h"
#include "compose/send_checks.h"
#include "platform/qt_widgets.h"
#include "platform/workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace nv {

namespace ctexts = compose_texts;

namespace {

// The designed window (client area below the menu): the rows of the call.
constexpr int kNameTop = 8;
// Below the name row the call's rows are 28 pixels apart, which leaves 4 pixels between rows of
// kRowHeight.
constexpr int kCallerTop = 40;
constexpr int kPhoneTop = 68;
constexpr int kReTop = 96;
constexpr int kActionTop = 124;
// The text field starts 52 pixels below the action row, and its label sits 20 pixels above it.
constexpr int kFieldTop = 176;
constexpr int kFieldLeft = 12;
constexpr int kRowHeight = 24;
// The call's rows span 327 pixels from the labels' left.
constexpr int kRowsWidth = 327;

// Labels are made at x 0; applyLayout moves them to their left, keeping this top.
QLabel *label(QWidget *parent, const char *name, const QString &text, int top, int width)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(0, top, width, kRowHeight);
    return l;
}

} // namespace

TPhoneMsgForm::TPhoneMsgForm(Workstation &ws, UsersAndGroups &dir, SpellContext &spell, QWidget *parent)
    : ComposeFrame(ws, spell,
                   {"PhoneMsgForm", ctexts::PhoneMsgCaption, QStringLiteral("frmPhone"), 458, 447, kHelpContext,
                    ctexts::PhoneToolsMenu, ctexts::PhoneSpellCaption},
                   parent),
      m_dir(dir)
{
    // The controls must exist before finishCreation runs the first applyLayout on them. The
    // minimum client width 1 + 327 + 8 = 336 holds the rows at their small-window left, and the
    // height reaches the buttons' top of 247, plus the button and 6 pixels.
    buildControls();
    // Every control shows at the fixed places the layout rule keeps for a
    // small window: the call's rows, and the buttons below the ticks.
    finishCreation(CreateField, QSize(1 + kRowsWidth + 8, 247 + SendBtn->height() + 6));
}

void TPhoneMsgForm::buildControls()
{
    QWidget *c = client();
    Label2 = label(c, "Label2", ctexts::PhoneSendToLabel, kNameTop, 62);
    ToNameList = named(new QComboBox(c), "ToNameList");
    // 67 is Label2's left of 1 plus 66, the gap PhoneMsgLayoutFor keeps when it centres the pair.
    ToNameList->setGeometry(67, kNameTop, 145, kRowHeight);
    Label2->setBuddy(ToNameList);

    Label1 = label(c, "Label1", ctexts::CallerLabel, kCallerTop, 98);
    CallerFld = named(new QLineEdit(c), "CallerFld");
    CallerFld->setGeometry(103, kCallerTop, kRowsWidth - 102, kRowHeight);
    Label6 = label(c, "Label6", ctexts::PhoneLabel, kPhoneTop, 98);
    PhoneFld = named(new QLineEdit(c), "PhoneFld");
    PhoneFld->setGeometry(103, kPhoneTop, kRowsWidth - 102, kRowHeight);
    Label4 = label(c, "Label4", ctexts::ReLabel, kReTop, 24);
    ReFld = named(new QLineEdit(c), "ReFld");
    ReFld->setGeometry(27, kReTop, kRowsWidth - 26, kRowHeight);
    Label5 = label(c, "Label5", ctexts::ActionLabel, kActionTop, 48);
    ActionItemBox = named(new QComboBox(c), "ActionItemBox");
    ActionItemBox->setGeometry(51, kActionTop, kRowsWidth - 50, kRowHeight);
    // With a buddy set, the label's shortcut key, if its text has one, moves the focus to its
    // field.
    for (auto [l, f] : {std::pair<QLabel *, QWidget *>{Label1, CallerFld}, {Label6, PhoneFld}, {Label4, ReFld},
                        {Label5, ActionItemBox}})
        l->setBuddy(f);
    // Only the three single-line fields refuse characters as they are typed; the action and the
    // free text are checked at send time by textCanBeSent, since both go into the body.
    for (QLineEdit *f : {CallerFld, PhoneFld, ReFld})
        refuseOutsideWindows1252(f);

    Label3 = named(new QLabel(ctexts::CreateMessageLabel, c), "Label3");
    Label3->setGeometry(kFieldLeft, kFieldTop - 20, 100, 18);
    CreateField = named(new QPlainTextEdit(c), "CreateField");
    CreateField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CreateField->setTabChangesFocus(true);
    // The field is only moved here; applyLayout sets its size.
    CreateField->move(kFieldLeft, kFieldTop);
    // The text area gets a white base and black text whatever the style's palette holds.
    QPalette white = CreateField->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    CreateField->setPalette(white);
    Label3->setBuddy(CreateField);

    UrgentChkBox = named(new QCheckBox(ctexts::UrgentCaption, c), "UrgentChkBox");
    ReceiptChkBox = named(new QCheckBox(ctexts::PhoneReceiptCaption, c), "ReceiptChkBox");
    // Both ticks take the receipt box's natural width, which PhoneMsgLayoutFor is given to place
    // their shared column.
    ReceiptChkBox->resize(ReceiptChkBox->sizeHint().width(), 16);
    UrgentChkBox->resize(ReceiptChkBox->width(), 16);

    SendBtn = composeButton(c, "SendBtn", true);
    CancelBtn = composeButton(c, "CancelBtn", false);

    setTabOrder(ToNameList, CallerFld);
    setTabOrder(CallerFld, PhoneFld);
    setTabOrder(PhoneFld, ReFld);
    setTabOrder(ReFld, ActionItemBox);
    setTabOrder(ActionItemBox, CreateField);
    setTabOrder(CreateField, UrgentChkBox);
    setTabOrder(UrgentChkBox, ReceiptChkBox);
    setTabOrder(ReceiptChkBox, SendBtn);
    setTabOrder(SendBtn, CancelBtn);

    // activated comes only from a user's choice, not from setCurrentIndex, so the resets to -1
    // elsewhere do not re-enter nameChosen.
    connect(ToNameList, &QComboBox::activated, this, &TPhoneMsgForm::nameChosen);
    connect(SendBtn, &QToolButton::clicked, this, &TPhoneMsgForm::Send);
    connect(CancelBtn, &QToolButton::clicked, this, &QDialog::reject);
}

// Clearing m_sent makes wasSent report only a send made during this showing.
void TPhoneMsgForm::prepare()
{
    CallerFld->clear();
    PhoneFld->clear();
    ReFld->clear();
    UrgentChkBox->setChecked(false);
    ReceiptChkBox->setChecked(false);
    m_sent = false;
}

void TPhoneMsgForm::FormShow()
{
    // Users, groups and actions added meanwhile on other workstations show.
    ToNameList->clear();
    ToNameList->addItems(FillNameList(m_dir));
    ActionItemBox->clear();
    ActionItemBox->addItems(LoadActions(m_ws));
    // Adding items to an empty combo box selects the first one; -1 leaves no action and no
    // recipient chosen.
    ActionItemBox->setCurrentIndex(-1);
    ToNameList->setCurrentIndex(-1);
    CreateField->clear();
    ToNameList->setFocus();
}

void TPhoneMsgForm::FormActivate()
{
    // With a recipient already chosen, the focus goes to the text; otherwise it stays where
    // FormShow put it.
    if (ToNameList->currentIndex() >= 0)
        CreateField->setFocus();
}

void TPhoneMsgForm::nameChosen(int index)
{
    // A name the files cannot hold is refused with a box and the choice undone, so a later Send
    // finds index -1 and gets NoName.
    if (index >= 0 && !nameCanBeSent(m_ws.ui, ToNameList->itemText(index)))
        ToNameList->setCurrentIndex(-1);
}

void TPhoneMsgForm::Send()
{
    // With no recipient chosen the name is empty, which SendPhoneMsg answers with NoName.
    const QString name = ToNameList->currentIndex() >= 0 ? ToNameList->currentText() : QString();
    // With no action chosen, currentText is empty, and the message's action line is empty.
    const PhoneCall call{CallerFld->text(), PhoneFld->text(), ReFld->text(), ActionItemBox->currentText(),
                         CreateField->toPlainText()};
    switch (SendPhoneMsg(m_ws, m_dir, name, UrgentChkBox->isChecked(), ReceiptChkBox->isChecked(), call)) {
    case PhoneSend::NoName:
        ToNameList->setFocus();
        return;
    case PhoneSend::NotSent:
        return; // open, with the call as it was
    case PhoneSend::Sent:
        // m_sent is set before accept so that the opener can read wasSent once the dialog has
        // closed.
        m_sent = true;
        accept();
        return;
    }
}

bool TPhoneMsgForm::event(QEvent *e)
{
    // Activation is ignored while the window is hidden, so a name left over from before does not
    // move the focus.
    if (e->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return ComposeFrame::event(e);
}

void TPhoneMsgForm::showEvent(QShowEvent *e)
{
    ComposeFrame::showEvent(e);
    // A spontaneous show comes from the window system, as on a restore from minimized; only a show
    // made by the program refills the lists and empties the text.
    if (!e->spontaneous())
        FormShow();
}

// Only the x positions of the rows change; their tops stay as buildControls set them. PhoneFld
// takes CallerFldLeft because both follow labels 98 pixels wide.
void TPhoneMsgForm::applyLayout(int W, int H)
{
    const PhoneMsgLayout l = PhoneMsgLayoutFor(W, H, ReceiptChkBox->width());
    Label2->move(l.Label2Left, Label2->y());
    ToNameList->move(l.ToNameListLeft, ToNameList->y());
    for (QLabel *lbl : {Label1, Label6, Label4, Label5})
        lbl->move(l.LabelsLeft, lbl->y());
    CallerFld->move(l.CallerFldLeft, CallerFld->y());
    PhoneFld->move(l.CallerFldLeft, PhoneFld->y());
    ReFld->move(l.ReFldLeft, ReFld->y());
    ActionItemBox->move(l.ActionItemBoxLeft, ActionItemBox->y());
    CreateField->resize(l.CreateFieldWidth, l.CreateFieldHeight);
    UrgentChkBox->move(l.CheckBoxLeft, l.UrgentTop);
    ReceiptChkBox->move(l.CheckBoxLeft, l.ReceiptTop);
    SendBtn->move(l.SendBtnLeft, l.ButtonsTop);
    CancelBtn->move(l.CancelBtnLeft, l.ButtonsTop);
}

} // namespace nv
