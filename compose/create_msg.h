#pragma once
// The create window's logic: the names it offers, the recipients chosen one
// by one from its drop-down list, the send through dispatch with this
// window's options, and where its controls go when it is resized. The
// window (TCreateMsgForm) only shows what these decide.
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;
struct UsersAndGroups;

// The most names one showing accepts (ToNamesArr's room).
constexpr int kMaxToNames = 1000;

// FillNameList: every user name and every group as "(g)" + group name, in
// the order the sorted list shows them.
QStringList FillNameList(const UsersAndGroups &dir);

// The recipients chosen so far and the hidden To, Cc and Bcc texts. Only
// ToList ever receives names here.
struct CreateMsgRecipients {
    QStringList ToNamesArr; // in the order chosen
    QString ToList, CcList, BccList;
    QString entered; // the list's text when it received the focus
};

// The reset the opener runs before every showing.
void ResetRecipients(CreateMsgRecipients &r);

// The list received the focus showing text.
void RecipientListEntered(CreateMsgRecipients &r, const QString &text);

// The list lost the focus showing text: a text other than the one it had
// on entering is a new choice, added to ToNamesArr and ToList. Refused with
// a box, and nothing chosen before lost, when ToNamesArr is full or the
// name cannot be written in the files.
enum class RecipientChoice { Unchanged, Added, Refused };
RecipientChoice RecipientListLeft(Workstation &ws, CreateMsgRecipients &r, const QString &text);

// SendToChosen: the checks (a recipient, text the files can hold, the
// not-logged-in question), then dispatch with the create window's options:
// the Outbox copy first, then every chosen name. Sent when the window is to
// close; otherwise it stays open with everything as it was.
enum class CreateSend { NotSent, Sent };
CreateSend SendToChosen(Workstation &ws, UsersAndGroups &dir, const CreateMsgRecipients &r, bool urgent, bool receipt,
                        const QStringList &body);

// Where the controls go for a window of W x H (the older desktop's outer
// size, frame included); receiptWidth is the width of ReceiptChkBox.
struct CreateMsgLayout {
    int Label2Left = 0, ToNameListLeft = 0, SendManyBtnLeft = 0;
    int CreateFieldWidth = 0, CreateFieldHeight = 0;
    int CheckBoxLeft = 0, UrgentTop = 0, ReceiptTop = 0;
    int SendBtnLeft = 0, CancelBtnLeft = 0, ButtonsTop = 0;
    bool operator==(const CreateMsgLayout &) const = default;
};
CreateMsgLayout CreateMsgLayoutFor(int W, int H, int receiptWidth);

// What both composing windows' layout rules place alike: the two ticks
// centred on the window, and the Send and Cancel buttons side by side.
struct ComposeButtonsLayout {
    int CheckBoxLeft = 0, SendBtnLeft = 0, CancelBtnLeft = 0;
};
ComposeButtonsLayout ComposeButtonsLayoutFor(int W, int receiptWidth);

} // namespace nv
