#include "compose/create_msg.h"

#include "compose/compose_texts.h"
#include "compose/dispatch.h"
#include "compose/send_checks.h"
#include "directory/groups.h"
#include "directory/name_order.h"
#include "directory/users_and_groups.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

namespace nv {

namespace texts = compose_texts;

namespace {

// A user name is at most 16 characters; a group is offered as "(g)" + its
// name, up to 19, and kept whole so that it still names the group.
QString chosenName(const QString &text)
{
    return text.left(text.startsWith(QLatin1String("(g)")) ? kGroupTextLen : kGroupNameLen);
}

int half(int x) { return x / 2; }

} // namespace

QStringList FillNameList(const UsersAndGroups &dir)
{
    QStringList names;
    names.reserve(qsizetype(dir.UsersArr.size() + dir.GroupsArr.size()));
    for (const TUserRec &u : dir.UsersArr)
        names.append(u.UserName);
    for (const TGroupRec &g : dir.GroupsArr)
        names.append(groupRecipientText(g.GroupName));
    sortByName(names, [](const QString &n) { return n; });
    return names;
}

void ResetRecipients(CreateMsgRecipients &r) { r = CreateMsgRecipients{}; }

void RecipientListEntered(CreateMsgRecipients &r, const QString &text) { r.entered = text; }

RecipientChoice RecipientListLeft(Workstation &ws, CreateMsgRecipients &r, const QString &text)
{
    if (text == r.entered)
        return RecipientChoice::Unchanged;
    // Whatever happens, the same text is no new choice when the list is left again.
    r.entered = text;
    if (text.isEmpty())
        return RecipientChoice::Unchanged;
    if (r.ToNamesArr.size() >= kMaxToNames) {
        ws.ui.warning(texts::TooManyNames1 + text + texts::TooManyNames2);
        return RecipientChoice::Refused;
    }
    if (!nameCanBeSent(ws.ui, text))
        return RecipientChoice::Refused;
    r.ToList = TrimSpaces(r.ToList) + text + QLatin1Char(';');
    r.ToNamesArr.append(chosenName(text));
    return RecipientChoice::Added;
}

CreateSend SendToChosen(Workstation &ws, UsersAndGroups &dir, const CreateMsgRecipients &r, bool urgent, bool receipt,
                        const QStringList &body)
{
    if (r.ToNamesArr.isEmpty()) {
        ws.ui.plain(texts::NoRecipients);
        return CreateSend::NotSent;
    }
    if (!textCanBeSent(ws.ui, body) || !confirmAwayRecipient(ws, r.ToNamesArr, urgent))
        return CreateSend::NotSent;
    // The Outbox copy first; the names only when it was written. A refusal
    // or a stop on the way keeps the window open with the message in it.
    const DispatchResult sent =
        SendMessage(ws, dir, kCreateMsgCaller, r.ToNamesArr, {}, {}, urgent, receipt, body);
    return sent == DispatchResult::Yes ? CreateSend::Sent : CreateSend::NotSent;
}

ComposeButtonsLayout ComposeButtonsLayoutFor(int W, int receiptWidth)
{
    ComposeButtonsLayout l;
    l.CheckBoxLeft = half(W - receiptWidth);
    if (W <= 210) {
        l.SendBtnLeft = 1;
        l.CancelBtnLeft = 101;
    } else {
        l.SendBtnLeft = half(W - 170);
        l.CancelBtnLeft = half(W - 170) + 100;
    }
    return l;
}

CreateMsgLayout CreateMsgLayoutFor(int W, int H, int receiptWidth)
{
    CreateMsgLayout l;
    if (W <= 350) {
        l.Label2Left = 1;
        l.ToNameListLeft = 67;
        l.SendManyBtnLeft = 221;
    } else {
        l.Label2Left = half(W - 331) - 6;
        l.ToNameListLeft = half(W - 331) + 60;
        l.SendManyBtnLeft = half(W - 331) + 214;
    }
    l.CreateFieldWidth = W - 25;
    const ComposeButtonsLayout b = ComposeButtonsLayoutFor(W, receiptWidth);
    l.CheckBoxLeft = b.CheckBoxLeft;
    l.SendBtnLeft = b.SendBtnLeft;
    l.CancelBtnLeft = b.CancelBtnLeft;
    if (H <= 235) {
        l.CreateFieldHeight = 22;
        l.UrgentTop = 94;
        l.ReceiptTop = 112;
        l.ButtonsTop = 133;
    } else {
        l.CreateFieldHeight = H - 213;
        l.UrgentTop = H - 141;
        l.ReceiptTop = H - 123;
        l.ButtonsTop = H - 102;
    }
    return l;
}

} // namespace nv
