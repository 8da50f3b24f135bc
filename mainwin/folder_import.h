#pragma once
// Folder import: an export file (".exp", version "1.5") becomes a folder
// named after the file, each record a message with a text file of its own,
// and the export file is deleted. Started by the main window's "&Import
// Folder" and offered by every scan of the folder list (ScanFolders' import
// hook).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nv {

class Workstation;
struct TMsgInfoRec;

inline const QString kExportVersion = QStringLiteral("1.5");

// One record of an export file, as ImportLoadVer15 reads it.
struct ExportRecord {
    QString fromUser;   // at most 16 characters
    QString toUser;     // at most 16
    QString sentAt;     // at most 22, as the file has it
    int urgent = 0;     // the value of the last character of the urgency field
    QString textA, textB; // at most 254 each
};

struct ExportFile {
    QString version; // the first line, at most 20 characters
    std::vector<ExportRecord> records;
};

// Reads an export file: the version line, then records of a header line
// and a text section that ends with the first line whose last character is
// "~" (or with the file). Lines end with CR LF or LF; a line keeps its
// first 255 characters. Windows-1252.
ExportFile ParseExportFile(const QByteArray &bytes);

// The message record of an export record (all other fields zero or empty;
// TextFileName is left to the caller).
TMsgInfoRec ImportedRecord(const ExportRecord &r);

// The folder an export file becomes: FileBaseName of its path, whole.
QString ImportFolderName(const QString &path);

// ImportFolder: the folder written whole (replacing a folder of that name)
// before the export file is deleted, so a failure loses nothing: the export
// file stays until its folder is there. A file of another version, one
// that cannot be read and one whose name cannot name an ordinary folder
// (it would replace somebody's Outbox or Deleted folder) are refused with
// their message and kept. The folder becomes the one the main window shows
// (LastFolder). Its name, or nothing.
std::optional<QString> ImportFolder(Workstation &ws, const QString &path);

// OfferImports, for the names of the export files found in the mailbox
// directory: each is offered once (and a file an earlier import of the
// pass has taken is passed over); an existing folder is replaced only after
// a question. The folders imported.
QStringList OfferImports(Workstation &ws, const QStringList &exportFiles);

// The question before an existing folder is replaced (the first export
// file of a scan names the folder).
QString OverwriteQuestion(const QString &folder, bool first);

} // namespace nv
