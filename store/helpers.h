#pragma once
// Small text and file helpers shared by the subsystems. They hold no state.
#include <QString>

namespace nv {

class Ui;
class Files;

// Moves source to dest without ever replacing a file: copies (refused when
// dest exists), then deletes the source. Creates dest's missing directories.
// Reports a missing source or a dest without a directory part in a plain box;
// a failed copy returns false silently (the caller reports it).
bool MoveAFile(Ui &ui, Files &files, const QString &source, const QString &dest);

// The file name without directory and without its last extension, from the
// first 80 characters of the name; "" when the name holds no full stop.
QString FileBaseName(const QString &path);

// "YYYY/MM/DD" -> "MM/DD/YYYY" and back. No checking: positions beyond the
// end of the text contribute nothing.
QString DateYmdToMdy(const QString &s);
QString DateMdyToYmd(const QString &s);

// The text up to its first NUL character.
QString CutAtNul(const QString &s);

// Drops leading and trailing space characters (spaces only, not tabs).
QString TrimSpaces(const QString &s);

// The one check for a name that becomes part of a file name (a user's
// queue, activity and folder files, a group's member file, a folder): not
// empty, no directory separator ("/" or "\\"), no NUL, not "." or "..", no
// "*" or "?", which a directory search takes as wildcards (a user named "A*"
// would otherwise list and delete the messages of ANN and Admin), and only
// characters Windows-1252 holds: the records store names in that code page,
// and a record would name "?" where the file is named with the character.
bool usableAsFileName(const QString &name);

// Why a name typed for something stored under it (a user, a group, a
// folder) cannot be taken, "" when it can: it must become a file name
// (usableAsFileName) and the files must hold every character of it
// (fitsWindows1252). kindOfName begins the text ("A folder name"). An empty
// name is the caller's to refuse.
QString typedNameProblem(const QString &kindOfName, const QString &name);

// Why a recipient's name cannot become a file name ("The name \"X\"" and
// the refusal of typedNameProblem); "" when usableAsFileName takes it.
QString fileNameRefusal(const QString &name);

// name with ASCII letters in lower case and every other character as it
// is: the key under which the file servers match names, letter case ignored.
QString asciiLower(QString name);

// A TextFileName read from a record, as a bare file name: cut at NUL, the
// part after the last '\' or '/'. "" when that names no file ("", ".", "..").
// Names written by peers are never used as paths.
QString bareFileName(const QString &stored);

} // namespace nv
