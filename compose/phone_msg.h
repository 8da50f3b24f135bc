#pragma once
// The telephone window's logic: the actions offered (ServerDir/actions.txt),
// the text composed from the call's fields, the send through dispatch with
// this window's options, and where its controls go when it is resized. The
// window (TPhoneMsgForm) only shows what these decide.
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;
struct UsersAndGroups;

inline const QString kActionsFileName = QStringLiteral("actions.txt");

// LoadActions: the first 81 characters of every line of the actions file
// (a line may end in CR LF, LF or CR), sorted as the list shows them. A
// missing file gives none without a word; one that cannot be read is
// reported.
QStringList LoadActions(Workstation &ws);

// The call as the fields hold it.
struct PhoneCall {
    QString caller, phone, re, action, text;
};

// ComposePhoneText: "Call from: " caller, "Telephone #: " number, "Re: "
// subject, the action, an empty line, the text; as the lines of the message.
QStringList ComposePhoneText(const PhoneCall &call);

// Send: a recipient chosen (name empty: none), text the files can hold,
// then dispatch with the telephone options (the Outbox copy first, the
// groups read again before the name is matched). No not-logged-in question.
// Sent when the window is to close; otherwise it stays open as it was.
enum class PhoneSend { NotSent, NoName, Sent };
PhoneSend SendPhoneMsg(Workstation &ws, UsersAndGroups &dir, const QString &name, bool urgent, bool receipt,
                       const PhoneCall &call);

// Where the controls go for a window of W x H (outer size, frame included);
// receiptWidth is the width of ReceiptChkBox.
struct PhoneMsgLayout {
    int Label2Left = 0, ToNameListLeft = 0;
    int LabelsLeft = 0, CallerFldLeft = 0, ReFldLeft = 0, ActionItemBoxLeft = 0;
    int CreateFieldWidth = 0, CreateFieldHeight = 0;
    int CheckBoxLeft = 0, UrgentTop = 0, ReceiptTop = 0;
    int SendBtnLeft = 0, CancelBtnLeft = 0, ButtonsTop = 0;
    bool operator==(const PhoneMsgLayout &) const = default;
};
PhoneMsgLayout PhoneMsgLayoutFor(int W, int H, int receiptWidth);

} // namespace nv
