/*
 * Keeps the telephone window's decisions apart from its widgets: the action list read from the
 * shared file, the message lines built from a call's fields, the send through dispatch, and the
 * control positions for an outer size. SendPhoneMsg runs ComposePhoneText, then textCanBeSent,
 * then SendMessage, so text with unsendable characters is refused before anything is dispatched.
 * PhoneMsgLayoutFor depends only on its arguments, and the form applies it on every resize.
 */
#include "compose/phone_msg.h"

#include "compose/compose_texts.h"
#include "compose/create_msg.h"
#include "compose/dispatch.h"
#include "compose/send_checks.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/read_msg.h"

#include <algorithm>

namespace nv {

namespace texts = compose_texts;

namespace {

constexpr int kActionLen = 81;

int half(int x) { return x / 2; }

} // namespace

QStringList LoadActions(Workstation &ws)
{
    QStringList actions = read_msg::LoadShortLines(ws, kActionsFileName, kActionLen, texts::ActionsOpen1);
    // A sorted list, as the drop-down shows it.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return actions;
}

QStringList ComposePhoneText(const PhoneCall &call)
{
    const QString crlf = QStringLiteral("\r\n");
    // The parts are joined with CR LF, and splitTextLines turns the joined text into the message's
    // lines; the doubled CR LF after the action leaves the empty line before the text.
    return read_msg::splitTextLines(texts::CallFrom + call.caller + crlf + texts::TelephoneNo + call.phone + crlf
                                    + texts::RePrefix + call.re + crlf + call.action + crlf + crlf + call.text);
}

PhoneSend SendPhoneMsg(Workstation &ws, UsersAndGroups &dir, const QString &name, bool urgent, bool receipt,
                       const PhoneCall &call)
{
    if (name.isEmpty()) {
        ws.ui.plain(texts::NoAddressee);
        return PhoneSend::NoName;
    }
    const QStringList body = ComposePhoneText(call);
    if (!textCanBeSent(ws.ui, body))
        return PhoneSend::NotSent;
    // Only the chosen name is passed as To, and the two empty lists stay empty; any result but
    // DispatchResult::Yes reports NotSent.
    const DispatchResult sent = SendMessage(ws, dir, kPhoneMsgCaller, {name}, {}, {}, urgent, receipt, body);
    return sent == DispatchResult::Yes ? PhoneSend::Sent : PhoneSend::NotSent;
}

PhoneMsgLayout PhoneMsgLayoutFor(int W, int H, int receiptWidth)
{
    PhoneMsgLayout l;
    // Above 251 the pair is centred: for W = 411, half(200) = 100, so Label2 goes to 100 and the
    // list to 166.
    if (W <= 251) {
        l.Label2Left = 1;
        l.ToNameListLeft = 67;
    } else {
        l.Label2Left = half(W - 211);
        l.ToNameListLeft = half(W - 211) + 66;
    }
    if (W <= 362) {
        l.LabelsLeft = 1;
        l.CallerFldLeft = 103;
        l.ReFldLeft = 27;
        l.ActionItemBoxLeft = 51;
    } else {
        // For W = 527, half(200) = 100: labels at 100, caller and phone fields at 202, Re at 126,
        // action box at 150, the same offsets as the small layout.
        l.LabelsLeft = half(W - 327);
        l.CallerFldLeft = half(W - 327) + 102;
        l.ReFldLeft = half(W - 327) + 26;
        l.ActionItemBoxLeft = half(W - 327) + 50;
    }
    l.CreateFieldWidth = W - 31;
    const ComposeButtonsLayout b = ComposeButtonsLayoutFor(W, receiptWidth);
    l.CheckBoxLeft = b.CheckBoxLeft;
    l.SendBtnLeft = b.SendBtnLeft;
    l.CancelBtnLeft = b.CancelBtnLeft;
    // For H = 446: text field 112 high, Urgent at 305, Receipt at 321, buttons at 344.
    if (H <= 346) {
        l.CreateFieldHeight = 18;
        l.UrgentTop = 208;
        l.ReceiptTop = 226;
        l.ButtonsTop = 247;
    } else {
        l.CreateFieldHeight = H - 334;
        l.UrgentTop = H - 141;
        l.ReceiptTop = H - 125;
        l.ButtonsTop = H - 102;
    }
    return l;
}

} // namespace nv
