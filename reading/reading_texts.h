#pragma once
// Captions and messages of the Message Inbox and the read window, kept in
// one place. A path or a name stands between the two pieces of a quoted text.
#include "mainwin/main_texts.h"
#include "platform/message_texts.h"
#include "store/msg_info_rec.h"

#include <QString>

namespace nv::reading_texts {

// ---- Message Inbox window
inline const QString NewMsgsCaption = QStringLiteral("Message Inbox");
inline const QString OkCaption = QStringLiteral("&Ok");
// The same captions as the main window's.
using texts::DeleteCaption;
using texts::ReadCaption;
inline const QString MarkAsReadCaption = QStringLiteral("&Mark As Read");

inline const QString NewMsgsNoLocalDir =
    QStringLiteral("Error in WriteMsgToFolder(): The Local working directory has not been designated.");
inline const QString NewMsgsOpenMailbox1 =
    QStringLiteral("Error encountered in NewMsgsForm.WriteMsgToFolder(): Unable to open mailbox: \"");
inline const QString NewMsgsMoveText1 = QStringLiteral("Error in WriteMsgToFolder(): Unable to move message text file: ");
inline const QString NewMsgsMoveText2 = QStringLiteral(".");
inline const QString NewMsgsWriteInfo1 =
    QStringLiteral("Error in NewMsgsForm.WriteMsgToFolder(): Unable to write to message info file: \"");
inline const QString KeepAsNewWrite1 =
    QStringLiteral("Error in NewMsgsForm.ReadAMsg(): Unable to write to message info file: \"");
// A queue info file that stays after its message was filed: + path + "\": " + reason + DeleteQueueInfo2.
inline const QString DeleteQueueInfo1 = QStringLiteral("Error in NewMsgsForm.DeleteQueueFiles(): Unable to delete \"");
inline const QString DeleteQueueInfo2 =
    QStringLiteral(".  The message has been filed once and stays listed as new until its file can be deleted.");
// A message text file that cannot be loaded for reading.
inline const QString NewMsgsOpenText1 =
    QStringLiteral("Error in NewMsgsForm.ReadAMsg(): Unable to open message text file: \"");
inline const QString MainOpenText1 =
    QStringLiteral("Error in NvMainForm.ReadCurrentMsg(): Unable to open message text file: \"");

// ---- read window
inline const QString ReadMsgCaption = QStringLiteral("Norvane - Read Message");
inline const QString FromLabel = QStringLiteral("From:");
inline const QString SentLabel = QStringLiteral("Sent:");
inline const QString ToLabel = QStringLiteral("To:");
inline const QString CcLabel = QStringLiteral("Cc:");
inline const QString MessageLabel = QStringLiteral("Message:");
inline const QString QuickReplyLabel = QStringLiteral("Quick Reply:");
inline const QString UrgentText = QStringLiteral("URGENT!");
inline const QString ReceiptSentText = QStringLiteral("Receipt Sent");
// Beside "Message:" when the text file holds more than a workstation reads.
inline const QString TextCutNotice = QStringLiteral("Only the first %1 MB of this message are shown.")
                                         .arg(kMaxMsgTextBytes >> 20);

inline const QString ReplyCaption = QStringLiteral("&Reply");
inline const QString ReplyAllCaption = QStringLiteral("Reply &All");
inline const QString SaveCaption = QStringLiteral("&Save");
inline const QString PrintCaption = QStringLiteral("&Print");
using texts::ExitCaption;
inline const QString KeepAsNewCaption = QStringLiteral("Keep As &New");

using texts::FileMenu;
inline const QString EditMenu = QStringLiteral("&Edit");
using texts::MessageMenu;
inline const QString CutCaption = QStringLiteral("Cu&t");
inline const QString CopyCaption = QStringLiteral("&Copy");
inline const QString PasteCaption = QStringLiteral("&Paste");
inline const QString SelectAllCaption = QStringLiteral("&Select All");

inline const QString DeleteThisQuestion = QStringLiteral("Delete this message?");

inline const QString QuickRepliesOpen1 =
    QStringLiteral("Error encountered in ReadMsgForm.LoadQuickReplys(): Unable to open quick replies: \"");

inline const QString ReceiptHeading = QStringLiteral("RECEIPT: The following message was read by: ");
inline const QString ReceiptWriteInfo1 =
    QStringLiteral("Error in ReadMsgForm.SendReceipt(): Unable to write to message info file: \"");
inline const QString ReceiptWriteText1 =
    QStringLiteral("Error in ReadMsgForm.SendReceipt(): Unable to write to message text file: \"");
// + the sender's name + ReceiptQueueFull2
inline const QString ReceiptQueueFull1 = QStringLiteral("Error in ReadMsgForm.SendReceipt(): The message queue of \"");
inline const QString &ReceiptQueueFull2 = message_texts::QueueFullEnd;

inline const QString ReadMsgNoLocalDir = QStringLiteral("Error 0031: The Local working directory has not been designated.");
inline const QString ReadMsgOpenMailbox1 =
    QStringLiteral("Error encountered in ReadMsgForm.WriteMsgToFolder(): Unable to open mailbox: \"");
inline const QString ReadMsgWriteText1 =
    QStringLiteral("Error in ReadMsgForm.WriteMsgToFolder(): Unable to write to message text file: \"");
inline const QString ReadMsgWriteInfo1 =
    QStringLiteral("Error in ReadMsgForm.WriteMsgToFolder(): Unable to write to message info file: \"");

// ---- printout (captions "To:" and "From:" as in the read window)
inline const QString ReportTitle = QStringLiteral("Norvane Message");
inline const QString ReceivedLabel = QStringLiteral("Received:");
inline const QString PrintOpenText1 =
    QStringLiteral("Error in ReadMsgForm.PrintMsg(): Unable to open message text file: \"");

// Endings of the quoted texts.
using message_texts::PathEnd;
using message_texts::PathEndNotSaved;

} // namespace nv::reading_texts
