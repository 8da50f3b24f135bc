#pragma once
// Messages of folder import, kept in one place. A path or a name stands
// between the two pieces of a quoted text.
#include "platform/message_texts.h"

#include <QString>

namespace nv::import_texts {

// The file chooser of "&Import Folder"; the older clients' files are named in upper case.
inline const QString ExportFilter = QStringLiteral("Norvane export files (*.EXP *.exp);;All files (*)");

inline const QString Open1 = QStringLiteral("Error encountered in NvMainForm.ImportFolder(): Unable to open folder: \"");
inline const QString WrongVersion =
    QStringLiteral("Message importing is currently only available for version 1.5 message export files.");
inline const QString TextFile1 =
    QStringLiteral("Error encountered in NvMainForm.ImportLoadVer15(): Unable to open message text file: \"");
// + the file name in upper case + Offer2
inline const QString Offer1 = QStringLiteral("An exported message folder file named ");
inline const QString Offer2 = QStringLiteral(" was found.  Would you like to import it now?");
// + the folder name + OverwriteNamed2
inline const QString OverwriteNamed1 = QStringLiteral("A message folder named \"");
inline const QString OverwriteNamed2 = QStringLiteral("\" already exists.  Overwrite it?");
inline const QString OverwriteOther = QStringLiteral("A message folder already exists with the same name.  Overwrite it?");
// + the export file's path + BadName2: a name such as "Outbox" or "_oANN"
// would replace somebody's own folder.
inline const QString BadName1 = QStringLiteral("Error encountered in NvMainForm.ImportFolder(): The file \"");
inline const QString BadName2 =
    QStringLiteral("\" cannot be imported: its name cannot be the name of a message folder.  The file was kept.");
// + the export file's path + PathEnd
inline const QString NotDeleted1 = QStringLiteral(
    "Error encountered in NvMainForm.ImportFolder(): The folder was imported, but the export file could not be "
    "deleted: \"");

using message_texts::PathEnd;
using message_texts::PathEndNotSaved;

} // namespace nv::import_texts
