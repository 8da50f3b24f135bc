#pragma once
// How the directory code finds its files in the network directory.
#include <QByteArray>
#include <QString>

namespace nv {

class Workstation;
class Files;
struct FileError;

// The file name in the network directory, as found there: the exact name
// when it exists, else an entry that matches it ignoring ASCII letter case
// (the file servers match names so, and older clients may have written
// another case), else the exact name. Empty when the network directory is
// not set.
QString serverFilePath(const Workstation &ws, const QString &fileName);

// readAll opens and reads in one call: these errors come from reading a file
// that did open (a record that cannot be read), the others from opening it.
bool isReadFailure(const FileError &err);

// Renames without replacing an existing file, as the older clients' rename
// does: the older copy of a file is never lost.
bool renameNoReplace(Files &files, const QString &from, const QString &to);

} // namespace nv
