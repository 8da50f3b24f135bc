#pragma once
// Captions and messages of the "Message Folders" window and its "New
// Folder" dialog, kept in one place. A path stands between the two pieces
// of a quoted text.
#include "platform/message_texts.h"

#include <QString>

namespace nv::folders_texts {

inline const QString FoldersCaption = QStringLiteral("Message Folders");
inline const QString OkCaption = QStringLiteral("&OK");
inline const QString CancelCaption = QStringLiteral("&Cancel");
inline const QString AddCaption = QStringLiteral("&Add");
inline const QString DeleteCaption = QStringLiteral("&Delete");
inline const QString FileMenu = QStringLiteral("&File");
inline const QString EditMenu = QStringLiteral("&Edit");
inline const QString OkItem = QStringLiteral("&Ok");
inline const QString CancelItem = QStringLiteral("&Cancel");

inline const QString NewFolderCaption = QStringLiteral("New Folder");
inline const QString NewFolderLabel = QStringLiteral("Enter New Folder Name:");
inline const QString DialogOk = QStringLiteral("OK");
inline const QString DialogCancel = QStringLiteral("Cancel");

inline const QString FolderExists = QStringLiteral("A folder already exists with that name.");
inline const QString SelectFolderFirst = QStringLiteral("You must select a folder first.");
// + the folder's name + DeleteQuestion2
inline const QString DeleteQuestion1 = QStringLiteral("Are you sure you want to delete the ");
inline const QString DeleteQuestion2 = QStringLiteral(" folder?");
// + the folder file's path without ".mbx" + AddWrite2
inline const QString AddWrite1 = QStringLiteral("Error encountered in AddFolder(): Unable to write to mailbox folder \"");
inline const QString AddWrite2 = QStringLiteral(".mbx\".  Data was not saved.");
// + the folder file's path + PathEnd; the folder is kept with its messages
inline const QString DeleteFailed1 = QStringLiteral("Error encountered in DeleteFolder(): Unable to delete mailbox folder \"");

// Names that cannot become a folder file, said where they are typed
// (typedNameProblem).
inline const QString FolderNameKind = QStringLiteral("A folder name");
inline const QString NameReserved =
    QStringLiteral("A folder name cannot begin with \"_I\", \"_O\" or \"_D\": those names are kept for each user's "
                   "read messages, Outbox and Deleted folder.");

using message_texts::PathEnd;

} // namespace nv::folders_texts
