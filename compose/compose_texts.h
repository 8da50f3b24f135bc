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

} // namespace nv::compose_texts
