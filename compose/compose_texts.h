#pragma once
// Messages of dispatch and the composing windows, kept in one place. The
// messages that name a routine are built from the routine's name and the
// pieces below; a path or a user name stands between two pieces.
#include "platform/message_texts.h"
#include "store/msg_info_rec.h"

#include <QString>

namespace nv::compose_texts {

inline const QString NoAddressee = QStringLiteral("You must select a name to send to.");
inline const QString NoRecipients = QStringLiteral("You must select someone to send the message to.");
// A text longer than any workstation reads whole: refused before anything is written.
inline const QString TextTooLong = QStringLiteral("The message is too long to send.  A message may hold at most %1 MB of text.")
                                       .arg(kMaxMsgTextBytes >> 20);

// "Error in " + routine + InfoFileWrite + path + PathEndNotSaved
inline const QString ErrorIn = QStringLiteral("Error in ");
inline const QString ErrorEncounteredIn = QStringLiteral("Error encountered in ");
inline const QString InfoFileWrite = QStringLiteral("(): Unable to write to message info file: \"");
inline const QString TextFileWrite = QStringLiteral("(): Unable to write to message text file: \"");
inline const QString MailboxOpen = QStringLiteral("(): Unable to open mailbox: \"");
// "Error in " + routine + QueueFull1 + user + QueueFull2
inline const QString QueueFull1 = QStringLiteral("(): The message queue of \"");
inline const QString &QueueFull2 = message_texts::QueueFullEnd;
using message_texts::PathEnd;
using message_texts::PathEndNotSaved;

// Routine names inside the messages, by caller.
inline const QString MultiSendRoutine = QStringLiteral("NvCommon.SendMsgToUser");
inline const QString CreateSendRoutine = QStringLiteral("CreateMsgForm.SendMsgToUser");
inline const QString PhoneSendRoutine = QStringLiteral("PhoneMsgForm.SendMsg");
inline const QString MultiOutboxRoutine = QStringLiteral("NvCommon.WriteToOutbox");
inline const QString CreateOutboxRoutine = QStringLiteral("CreateMsgForm.WriteToOutbox");
inline const QString PhoneOutboxRoutine = QStringLiteral("PhoneMsgForm.WriteToOutbox");

inline const QString MultiOutboxUnreadable =
    QStringLiteral("Error in NvCommon.WriteToOutbox(): Unable to read Outbox.  Contents will be deleted.");
inline const QString FormOutboxUnreadable =
    QStringLiteral("Error in WriteToOutbox(): Unable to read Outbox.  Contents will be deleted.");
inline const QString CreateOutboxFull = QStringLiteral("Your Outbox is full.  Empty it now?");
inline const QString PhoneOutboxFull = QStringLiteral("Your OUTBOX is full.  Empty it now?");
inline const QString CreateOutboxNotWritten = QStringLiteral("Message was not written to your Outbox.");
inline const QString PhoneOutboxNotWritten = QStringLiteral("Message was not written to your OUTBOX.");

// The spell checker.
inline const QString SpellComplete = QStringLiteral("Spell checking complete.");
// SpellNoDictionary1 + language + SpellNoDictionary2
inline const QString SpellNoDictionary1 = QStringLiteral("The spell checker cannot find its dictionary (");
inline const QString SpellNoDictionary2 = QStringLiteral(").  Spell checking is not available.");
// SpellBadEncoding1 + language + SpellBadEncoding2 + encoding name + SpellBadEncoding3
inline const QString SpellBadEncoding1 = QStringLiteral("The spell checker cannot read its dictionary (");
inline const QString SpellBadEncoding2 = QStringLiteral("): the character set \"");
inline const QString SpellBadEncoding3 = QStringLiteral("\" is not supported.  Spell checking is not available.");
// "Error in " + routine + UserDictRead + path + PathEnd; the same with UserDictWrite and PathEndNotSaved
inline const QString SpellLoadRoutine = QStringLiteral("SpellChecker.LoadUserDictionary");
inline const QString SpellAddRoutine = QStringLiteral("SpellChecker.AddWord");
inline const QString UserDictRead = QStringLiteral("(): Unable to read user dictionary: \"");
inline const QString UserDictWrite = QStringLiteral("(): Unable to write to user dictionary: \"");

// ---- the composing windows: what they share
inline const QString NotLoggedInQuestion =
    QStringLiteral("The recipient you selected is not currently logged in.  Send this message anyway?");
inline const QString FunctionUnavailable = QStringLiteral("Function is currently unavailable.");
inline const QString UrgentCaption = QStringLiteral(" &Urgent!");
inline const QString SendCaption = QStringLiteral("&Send");
inline const QString CancelCaption = QStringLiteral("&Cancel");
inline const QString ClearTextCaption = QStringLiteral("&Clear Text");

// Text the files cannot hold (they keep Windows-1252, which older clients
// read): a list of characters, each in double quotes, stands between the
// two pieces.
inline const QString TextCharsRefused1 = QStringLiteral("The message holds characters that cannot be sent: ");
inline const QString TextCharsRefused2 = QStringLiteral(".  Change or remove them, then send again.");
inline const QString FieldCharsRefused = QStringLiteral("These characters cannot be sent: ");
// A name stands between the two pieces.
inline const QString NameCharsRefused1 = QStringLiteral("The name \"");
inline const QString NameCharsRefused2 = QStringLiteral("\" holds characters that cannot be sent.  It was not added.");

// ---- create message window
inline const QString CreateMsgCaption = QStringLiteral("Norvane - Create Message");
inline const QString SendToLabel = QStringLiteral("Send &To:");
// Also the telephone window's.
inline const QString CreateMessageLabel = QStringLiteral("Messa&ge:");
inline const QString SendManyCaption = QStringLiteral("Send To Man&y");
inline const QString CreateReceiptCaption = QStringLiteral(" &Read Receipt");
inline const QString CreateToolsMenu = QStringLiteral("Tools");
inline const QString CreateSpellCaption = QStringLiteral("Spell Checker");
// A name stands between the two pieces.
inline const QString TooManyNames1 = QStringLiteral("A message can go to at most 1000 chosen names.  \"");
inline const QString TooManyNames2 = QStringLiteral("\" was not added.");

// ---- multiple-recipient window
inline const QString MultiCaption = QStringLiteral("Send Message - Multiple Recipients");
inline const QString UsersListLabel = QStringLiteral("&Users List:");
inline const QString RecipientsListLabel = QStringLiteral("Reci&pients List:");
inline const QString ToBtnCaption = QStringLiteral("&To ->");
inline const QString CcBtnCaption = QStringLiteral("Cc ->");
inline const QString BccBtnCaption = QStringLiteral("&Bcc ->");
inline const QString RemoveBtnCaption = QStringLiteral("<-");
inline const QString ToBtnHint = QStringLiteral("Add name to To: list.");
inline const QString CcBtnHint = QStringLiteral("Add name to Cc: list.");
inline const QString BccBtnHint = QStringLiteral("Add name to Bcc: list.");
inline const QString ToRemoveHint = QStringLiteral("Remove name from To: list");
inline const QString CcRemoveHint = QStringLiteral("Remove name from Cc: list");
inline const QString BccRemoveHint = QStringLiteral("Remove name from Bcc: list");
inline const QString ActiveOnlyCaption = QStringLiteral("Show &Active Only");
inline const QString RefreshCaption = QStringLiteral("&Refresh List");
inline const QString RefreshHint = QStringLiteral("Refresh names in the Users List.");
inline const QString MultiMessageLabel = QStringLiteral("&Message:");
inline const QString MultiUrgentCaption = QStringLiteral(" Ur&gent!");
inline const QString MultiReceiptCaption = QStringLiteral(" Read R&eceipt");

// ---- telephone message window
inline const QString PhoneMsgCaption = QStringLiteral("Norvane - Telephone Message");
inline const QString PhoneSendToLabel = QStringLiteral("Send T&o:");
inline const QString CallerLabel = QStringLiteral("Caller's &Name:");
inline const QString PhoneLabel = QStringLiteral("&Phone Number:");
inline const QString ReLabel = QStringLiteral("&Re:");
inline const QString ActionLabel = QStringLiteral("&Action:");
inline const QString PhoneReceiptCaption = QStringLiteral(" Rea&d Receipt");
inline const QString PhoneToolsMenu = QStringLiteral("&Tools");
inline const QString PhoneSpellCaption = QStringLiteral("&Spell Checker");
// ComposePhoneText's labels.
inline const QString CallFrom = QStringLiteral("Call from: ");
inline const QString TelephoneNo = QStringLiteral("Telephone #: ");
inline const QString RePrefix = QStringLiteral("Re: ");
inline const QString ActionsOpen1 =
    QStringLiteral("Error encountered in PhoneMsgForm.LoadActions(): Unable to open actions file: \"");

} // namespace nv::compose_texts
