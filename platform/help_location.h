#pragma once
// Where the help pages are read from: the folder installed with the program
// (../share/norvane/help from the program's folder), or a "help" folder
// beside the program as in the build folder; the copy built into the
// program when neither holds the page.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace nv {

class Files;
struct HelpTopic;

// The folders looked in, in order, for a program in programDir.
QStringList helpPageDirs(const QString &programDir);

// The page of topic (at its anchor): from the first folder of dirs that
// holds it, else the built-in copy.
QUrl helpPageUrl(const Files &files, const QStringList &dirs, const HelpTopic &topic);

} // namespace nv
