#pragma once
// The "Message Folders" window's work on the mailbox directory: its own list
// of folder names (PickFolderNames), creating a folder and deleting one with
// its messages. The window itself only shows the list and hands back the
// folder chosen.
//
// Names map to files as everywhere else (store/folders.h): only "Outbox" and
// "Deleted" spelled exactly so stand for the user's own files, so creating
// or deleting an ordinary folder named OUTBOX or DELETED never touches them.
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;

constexpr int kNewFolderNameMax = 8; // characters typed into NewFolderFld

// ScanPickFolders and SortPickFolders: the folders of the mailbox
// directory as the window lists them, in ascending order of their
// Windows-1252 bytes; no limit on their number, no name cut.
QStringList ScanPickFolders(Workstation &ws);

// A folder name as typed into the "New Folder" dialog becomes: upper case.
QString NewFolderName(const QString &typed);

// Why name (as NewFolderName gives it) cannot be a new folder, in the words
// the dialog shows; empty when it can (an empty name is no folder at all,
// and no problem: the dialog then just closes).
QString NewFolderNameProblem(const Workstation &ws, const QString &name);

struct AddFolderResult {
    enum class Status {
        Nothing,  // no name given (the dialog was cancelled or left empty)
        Refused,  // said why: the name exists, or cannot be a folder
        Added,    // the empty folder file was created
        Unwritten // reported; the name is listed all the same until the next showing
    };
    Status status = Status::Nothing;
    QString name;
};

// AddFolder with the name from the dialog: a new, empty folder file, never
// one written over an existing file (a folder whose name differs only in
// letter case is the same file on the file server). The name is appended to
// names (not re-sorted) when added or unwritten.
AddFolderResult AddFolder(Workstation &ws, QStringList &names, const QString &typed);

// DeleteFolder of the listed folder name, after the question: the folder
// file first, so that no record is left naming a text file that is gone,
// then the message text files its records name. False when nothing was
// deleted (no folder chosen, No, or the folder file could not be deleted,
// which is reported). The name leaves names when the folder is gone.
bool DeleteFolder(Workstation &ws, QStringList &names, const QString &name);

} // namespace nv
