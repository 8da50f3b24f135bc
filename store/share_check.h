#pragma once
// What strangers may leave in the shared directories, and what our own
// writers leave when they stop midway: a look at the network directory (and
// a mailbox directory) that names every file no workstation of ours would
// read as it is, and the sweep that removes our own leftovers, and only
// those.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace nv {

class Files;
class Workstation;

// Our temporaries ("~t*.tmq" files, "~l*.tmq" lock directories) older than
// this were left by a writer that stopped: a write takes far less.
constexpr qint64 kStaleTemporarySeconds = 60 * 60;
// A queue text file that no info file names, older than this, was left by a
// send that stopped between its two files.
constexpr qint64 kStaleQueueTextSeconds = 7 * 24 * 60 * 60;
// Younger temporaries and unnamed text files belong to a write in flight
// and are not looked at.
constexpr qint64 kInFlightSeconds = 60;

struct ShareFinding {
    enum class Kind {
        Link,          // a symbolic link: never followed
        Special,       // a FIFO, device or socket: never opened
        BadName,       // a name that is not valid UTF-8: never listed
        Directory,     // a directory where only files belong
        Damaged,       // a queue or folder file no record layout reads
        Oversized,     // larger than any reader takes
        Foreign,       // a file of no kind the program writes there
        Temporary,     // our temporary file or lock, left by a writer that stopped
        UnnamedText,   // a message text file that no record names
        OverfullQueue, // more than 99 info files of one user
    };
    Kind kind = Kind::Foreign;
    QString path;         // readable: bytes that are not UTF-8 shown as \xNN
    QString detail;       // what was found, in words
    bool removable = false; // a repair removes it
    // For the repair: the directory and the entry as listed.
    QString dir;
    QByteArray raw;
    quint64 device = 0, inode = 0;
    qint64 modifiedMs = 0;
    bool isDirectory = false;
};

// The kind as the check prints it ("link", "special", "badName", ...).
QString findingKindName(ShareFinding::Kind kind);

// Looks at serverDir (its own files, queue/ and activity/) and, when
// localDir is given, at localDir/mailbox/, without following a link,
// opening a special file or reading more of a file than its reader would.
// now is the workstation's clock; ages are taken against it. Nothing is
// changed. A directory that cannot be listed is a finding of its own.
std::vector<ShareFinding> CheckShare(Files &files, const QString &serverDir, const QString &localDir,
                                     const QDateTime &now);

// Removes the removable findings, each only while its name still holds the
// file that was looked at. Returns, per finding, whether it is gone.
std::vector<bool> RepairShare(Files &files, const std::vector<ShareFinding> &findings);

// The start-up sweep: our temporaries older than kStaleTemporarySeconds in
// the network directory, its queue and activity directories and the
// mailbox directory, and nothing else. Returns how many went.
int SweepStaleTemporaries(Workstation &ws);

// Names in dir that matched a listing but are not valid UTF-8 are left out
// of it; each is told of once in the run (a plain box), so that a name a
// stranger planted does not stop every poll.
void ReportUndecodableNames(Workstation &ws, const QString &dir, const QList<QByteArray> &raw);

} // namespace nv
