/*
 * Checks the shared network directory and the local mailbox for entries the program cannot use or
 * that were left behind, and removes those found removable. CheckShare lists the server root,
 * queue, activity and (when localDir is set) mailbox directories, and hands each listing to its
 * checker. Each checker first passes every entry through Scan::common, then adds ShareFinding
 * values to scan.findings. RepairShare later removes only findings marked removable, rebuilding
 * each entry from the raw name, device, inode and modification time the finding kept.
 * SweepStaleTemporaries removes old temporaries on its own, and ReportUndecodableNames tells the
 * user of each undecodable name once.
 */
#include "store/share_check.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "store/store_texts.h"

#include <QHash>
#include <QSet>

#include <cerrno>

namespace nv {

namespace {

using Kind = ShareFinding::Kind;

// The files of the network directory itself that the program reads whole.
const QStringList kServerFiles = {QStringLiteral("users.dat"),   QStringLiteral("newusers.dat"),
                                  QStringLiteral("nologins.dat"), QStringLiteral("users01.dat"),
                                  QStringLiteral("users28.dat"),  QStringLiteral("groups.dat"),
                                  QStringLiteral("actions.txt"),  QStringLiteral("qreplys.txt")};

QString upperAscii(const QString &s)
{
    // Only ASCII a–z change, e.g. "bob.m03" becomes "BOB.M03"; other letters are kept, matching
    // the queue search's case rule.
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

bool endsWithNoCase(const QString &name, const QString &suffix)
{
    // The name must be longer than the suffix, so a bare ".tms" is not counted as a text file.
    return name.size() > suffix.size() && upperAscii(name.right(suffix.size())) == upperAscii(suffix);
}

// "USER.mNN": the user's part, or "" when the name is no queue info file name.
QString infoFileUser(const QString &name)
{
    // At least one character of user name plus ".mNN": "bob.m03" (7 characters, dot at 3) gives
    // "bob", while "x.m1" or "bob.mx3" give "".
    if (name.size() < 5)
        return QString();
    const qsizetype dot = name.size() - 4;
    if (name[dot] != QLatin1Char('.') || (name[dot + 1] != QLatin1Char('m') && name[dot + 1] != QLatin1Char('M'))
        || name[dot + 2] < QLatin1Char('0') || name[dot + 2] > QLatin1Char('9') || name[dot + 3] < QLatin1Char('0')
        || name[dot + 3] > QLatin1Char('9'))
        return QString();
    return name.left(dot);
}

bool isTemporaryEntry(const DirEntry &e)
{
    if (e.name.isEmpty() || !Files::isTemporaryName(e.name))
        return false;
    // A "~t" name counts only as a file and a "~l" name only as a directory; any other pairing
    // falls through to the directory's own checks.
    return (e.name.startsWith(QLatin1String("~t")) && e.kind == DirEntry::Kind::File)
        || (e.name.startsWith(QLatin1String("~l")) && e.kind == DirEntry::Kind::Directory);
}

QString sizeText(qint64 bytes) { return QString::number(bytes) + QStringLiteral(" bytes"); }

class Scan {
public:
    Scan(Files &files, const QDateTime &now) : m_files(files), m_nowMs(now.toMSecsSinceEpoch()) {}

    // Integer division truncates; a modification time in the future gives a negative age, which
    // every check treats as too young to report.
    qint64 ageSeconds(const DirEntry &e) const { return (m_nowMs - e.modifiedMs) / 1000; }

    void add(Kind kind, const QString &dir, const DirEntry &e, const QString &detail, bool removable = false)
    {
        ShareFinding f;
        f.kind = kind;
        // An undecodable entry has an empty name, so the path shows the raw bytes instead.
        f.path = Files::join(dir, e.name.isEmpty() ? Files::displayRawName(e.raw) : e.name);
        f.detail = detail;
        f.removable = removable;
        f.dir = dir;
        // The raw name, device, inode and modification time are kept so that entryOf can rebuild
        // the entry for RepairShare.
        f.raw = e.raw;
        f.device = e.device;
        f.inode = e.inode;
        f.modifiedMs = e.modifiedMs;
        f.isDirectory = e.kind == DirEntry::Kind::Directory;
        findings.push_back(std::move(f));
    }

    // The entries of dir; a directory that cannot be read (whole) is told of.
    std::vector<DirEntry> list(const QString &dir, bool mustExist, bool *complete = nullptr)
    {
        FileError err;
        std::vector<DirEntry> out = m_files.entries(dir, &err);
        // complete is true only when the listing had no error at all; a missing optional directory
        // still counts as incomplete.
        if (complete)
            *complete = err.code == 0;
        // A missing directory is acceptable only where mustExist is false; any other error is
        // reported, yet whatever entries were listed are still checked.
        if (err.code == 0 || (err.code == ENOENT && !mustExist))
            return out;
        ShareFinding f;
        // ELOOP maps to a link and ENOTDIR to a foreign entry; any other error marks the directory
        // damaged.
        f.kind = err.code == ELOOP ? Kind::Link : (err.code == ENOTDIR ? Kind::Foreign : Kind::Damaged);
        f.path = dir;
        f.detail = QStringLiteral("the directory cannot be read: ") + errorText(err);
        findings.push_back(std::move(f));
        return out;
    }

    // What holds for every directory: links, special files, names that do
    // not decode, our temporaries. True when the entry was dealt with.
    bool common(const QString &dir, const DirEntry &e)
    {
        switch (e.kind) {
        case DirEntry::Kind::Link:
            add(Kind::Link, dir, e, QStringLiteral("a symbolic link, never followed"));
            return true;
        case DirEntry::Kind::Special:
            add(Kind::Special, dir, e, QStringLiteral("a FIFO, device or socket, never opened"));
            return true;
        default:
            break;
        }
        // Checked after links and special files, so an undecodable link is reported as a link
        // only.
        if (e.name.isEmpty()) {
            add(Kind::BadName, dir, e, QStringLiteral("the name is not valid UTF-8: no listing shows it"));
            return true;
        }
        if (isTemporaryEntry(e)) {
            // A temporary younger than kInFlightSeconds is taken as still being written and is
            // skipped silently; an older one is reported, and becomes removable only past
            // kStaleTemporarySeconds.
            const qint64 age = ageSeconds(e);
            if (age >= kInFlightSeconds)
                add(Kind::Temporary, dir, e,
                    QStringLiteral("left by a writer that stopped, %1 minutes old").arg(age / 60),
                    age > kStaleTemporarySeconds);
            return true;
        }
        return false;
    }

    std::vector<ShareFinding> findings;

private:
    Files &m_files;
    qint64 m_nowMs;
};

void checkServerRoot(Scan &scan, const QString &dir, const std::vector<DirEntry> &entries)
{
    for (const DirEntry &e : entries) {
        if (scan.common(dir, e) || e.kind != DirEntry::Kind::File)
            continue;
        // Only the files read whole are size-checked: the fixed list matched without regard to
        // case, and any ".nvg" file; all other files in the root are left alone.
        const bool read = kServerFiles.contains(e.name, Qt::CaseInsensitive) || endsWithNoCase(e.name, ".nvg");
        if (read && e.size > Files::kReadAllLimit)
            scan.add(Kind::Oversized, dir, e, sizeText(e.size) + QStringLiteral(": larger than the program reads"));
    }
}

// complete: the whole directory was listed. Only then, and when every info
// file could be read, is a text that no info file names known to be unnamed.
void checkQueue(Scan &scan, Files &files, const QString &dir, const std::vector<DirEntry> &entries, bool complete)
{
    // certain drops to false once an info file cannot be read, since that file may name any text;
    // only then are unnamed texts kept from being marked removable.
    bool certain = complete;
    QSet<QString> named;                    // text file names the info files give, upper case
    // The pointers refer into entries, which is not changed while this function runs.
    std::vector<const DirEntry *> texts;    // the text files found
    QHash<QString, int> perUser;            // info files by user, upper case
    QHash<QString, QString> userSpelling;   // as first seen
    for (const DirEntry &e : entries) {
        if (scan.common(dir, e))
            continue;
        if (e.kind == DirEntry::Kind::Directory) {
            scan.add(Kind::Directory, dir, e, QStringLiteral("a directory among the queue's files"));
            continue;
        }
        const QString user = infoFileUser(e.name);
        if (!user.isEmpty()) {
            const QString key = upperAscii(user);
            // The first spelling seen for a user is kept for the overfull message, while counts
            // gather under the upper-case key.
            if (!perUser.contains(key))
                userSpelling.insert(key, user);
            ++perUser[key];
            // As much as a reader takes: one record.
            FileError err;
            const auto head = files.readHead(Files::join(dir, e.name), kMsgInfoRecSize, nullptr, &err);
            if (!head) {
                // The file still counts in perUser, since it was counted before this read.
                if (err.code == ENOENT)
                    continue; // taken by its recipient since the listing
                certain = false; // it may name any text file
                scan.add(Kind::Damaged, dir, e, QStringLiteral("cannot be read: ") + errorText(err));
                continue;
            }
            const auto msg = readQueueBytes(*head, QueueReader::Window);
            if (!msg) {
                scan.add(Kind::Damaged, dir, e,
                         sizeText(e.size) + QStringLiteral(": no record layout reads it (a short record or an unknown layout)"));
                continue;
            }
            // Names are compared as bare file names in upper case; a record naming no text adds
            // nothing.
            const QString text = bareFileName(msg->rec.TextFileName);
            if (!text.isEmpty())
                named.insert(upperAscii(text));
            if (e.size > kMsgInfoRecSize)
                scan.add(Kind::Oversized, dir, e,
                         sizeText(e.size) + QStringLiteral(": an info file holds one record; the rest is never read"));
            continue;
        }
        if (endsWithNoCase(e.name, ".tms")) {
            texts.push_back(&e);
            if (e.size > kMaxMsgTextBytes)
                scan.add(Kind::Oversized, dir, e,
                         sizeText(e.size) + QStringLiteral(": longer than any message; only its start is read"));
            continue;
        }
        scan.add(Kind::Foreign, dir, e, QStringLiteral("neither a message info file (USER.mNN) nor a text file"));
    }
    for (const DirEntry *t : texts) {
        const qint64 age = scan.ageSeconds(*t);
        // A text younger than kInFlightSeconds may still wait for the info file that will name it,
        // so it is not reported.
        if (named.contains(upperAscii(t->name)) || age < kInFlightSeconds)
            continue;
        // Removable only when the listing and every read succeeded and the text is older than
        // kStaleQueueTextSeconds.
        scan.add(Kind::UnnamedText, dir, *t,
                 QStringLiteral("no info file names it, %1 days old").arg(age / (24 * 60 * 60)),
                 certain && age > kStaleQueueTextSeconds);
    }
    for (auto it = perUser.cbegin(); it != perUser.cend(); ++it) {
        // Counts merge spellings: 60 files of "bob" and 40 of "BOB" make 100, over kMaxQueueFiles,
        // so the user is reported.
        if (it.value() <= kMaxQueueFiles)
            continue;
        // A finding about the whole queue, with no entry data, so RepairShare never removes
        // anything for it.
        ShareFinding f;
        f.kind = Kind::OverfullQueue;
        f.path = dir;
        f.detail = QStringLiteral("%1 has %2 info files waiting; a queue numbers at most %3")
                       .arg(userSpelling.value(it.key()))
                       .arg(it.value())
                       .arg(kMaxQueueFiles);
        scan.findings.push_back(std::move(f));
    }
}

void checkActivity(Scan &scan, const QString &dir, const std::vector<DirEntry> &entries)
{
    for (const DirEntry &e : entries) {
        if (scan.common(dir, e))
            continue;
        // Each presence file is expected to be USER.dat; directories and other names are reported
        // but never marked removable.
        if (e.kind == DirEntry::Kind::Directory)
            scan.add(Kind::Directory, dir, e, QStringLiteral("a directory among the presence files"));
        else if (!endsWithNoCase(e.name, ".dat"))
            scan.add(Kind::Foreign, dir, e, QStringLiteral("not a presence file (USER.dat)"));
    }
}

void checkMailbox(Scan &scan, Files &files, const QString &dir, const std::vector<DirEntry> &entries)
{
    QSet<QString> named;
    std::vector<const DirEntry *> texts;
    for (const DirEntry &e : entries) {
        // Directories and all non-file kinds are skipped after the common checks; only plain files
        // are examined.
        if (scan.common(dir, e) || e.kind != DirEntry::Kind::File)
            continue;
        if (endsWithNoCase(e.name, ".tms")) {
            texts.push_back(&e);
            continue;
        }
        if (!endsWithNoCase(e.name, kFolderExt))
            continue; // the user's own business
        // An oversized folder is not parsed, so the texts it names are not added to named.
        if (e.size > Files::kReadAllLimit) {
            scan.add(Kind::Oversized, dir, e, sizeText(e.size) + QStringLiteral(": larger than the program reads"));
            continue;
        }
        const auto bytes = files.readAll(Files::join(dir, e.name));
        const FolderParse parse = bytes ? parseFolderFile(*bytes) : FolderParse{};
        if (parse.status == FolderParse::Invalid)
            scan.add(Kind::Damaged, dir, e, sizeText(e.size) + QStringLiteral(": no record layout reads it"));
        else if (parse.status == FolderParse::Salvaged)
            scan.add(Kind::Damaged, dir, e,
                     sizeText(e.size) + QStringLiteral(": only its whole current records can be read"));
        // Records of a salvaged folder still count, so the texts they name are not reported.
        for (const ConvertedMsg &m : parse.msgs)
            if (!m.rec.TextFileName.isEmpty())
                named.insert(upperAscii(m.rec.TextFileName));
    }
    // Never removed: a text file in the mailbox may be all that is left of a message.
    for (const DirEntry *t : texts)
        if (!named.contains(upperAscii(t->name)) && scan.ageSeconds(*t) >= kInFlightSeconds)
            scan.add(Kind::UnnamedText, dir, *t, QStringLiteral("no folder record names it"));
}

DirEntry entryOf(const ShareFinding &f)
{
    // Only identifying fields are set; the name stays empty and raw carries the bytes.
    DirEntry e;
    e.raw = f.raw;
    e.kind = f.isDirectory ? DirEntry::Kind::Directory : DirEntry::Kind::File;
    e.device = f.device;
    e.inode = f.inode;
    e.modifiedMs = f.modifiedMs;
    return e;
}

} // namespace

QString findingKindName(ShareFinding::Kind kind)
{
    switch (kind) {
    case Kind::Link: return QStringLiteral("link");
    case Kind::Special: return QStringLiteral("special");
    case Kind::BadName: return QStringLiteral("badName");
    case Kind::Directory: return QStringLiteral("directory");
    case Kind::Damaged: return QStringLiteral("damaged");
    case Kind::Oversized: return QStringLiteral("oversized");
    case Kind::Foreign: return QStringLiteral("foreign");
    case Kind::Temporary: return QStringLiteral("temporary");
    case Kind::UnnamedText: return QStringLiteral("unnamedText");
    case Kind::OverfullQueue: return QStringLiteral("overfullQueue");
    }
    // Reached only for a value outside the listed kinds, which gives "".
    return QString();
}

std::vector<ShareFinding> CheckShare(Files &files, const QString &serverDir, const QString &localDir,
                                     const QDateTime &now)
{
    Scan scan(files, now);
    // The server root and the queue must exist; activity and mailbox may be missing without a
    // finding.
    checkServerRoot(scan, serverDir, scan.list(serverDir, true));
    const QString queue = Files::join(serverDir, QStringLiteral("queue"));
    bool complete = false;
    // The queue listing's completeness decides whether checkQueue may mark unnamed texts
    // removable.
    const std::vector<DirEntry> queueEntries = scan.list(queue, true, &complete);
    checkQueue(scan, files, queue, queueEntries, complete);
    const QString activity = Files::join(serverDir, QStringLiteral("activity"));
    checkActivity(scan, activity, scan.list(activity, false));
    if (!localDir.isEmpty()) {
        const QString mailbox = Files::join(localDir, QStringLiteral("mailbox"));
        checkMailbox(scan, files, mailbox, scan.list(mailbox, false));
    }
    return std::move(scan.findings);
}

std::vector<bool> RepairShare(Files &files, const std::vector<ShareFinding> &findings)
{
    // One entry per finding in the same order: true only where the finding was removable and its
    // removal succeeded.
    std::vector<bool> gone;
    gone.reserve(findings.size());
    for (const ShareFinding &f : findings)
        gone.push_back(f.removable && files.removeEntry(f.dir, entryOf(f)));
    return gone;
}

int SweepStaleTemporaries(Workstation &ws)
{
    QStringList dirs;
    // Only directories whose setting is set are swept; ServerDir brings its queue and activity
    // directories along.
    if (dirIsSet(ws.ServerDir))
        dirs << ws.ServerDir << ws.queueDir() << ws.activityDir();
    if (dirIsSet(ws.LocalDir))
        dirs << ws.mailboxDir();
    const qint64 nowMs = ws.clock.now().toMSecsSinceEpoch();
    int removed = 0;
    for (const QString &dir : dirs) {
        // Only the names of temporaries are looked at closer: a queue holds thousands of files.
        for (const DirEntry &e : ws.files.entries(dir, nullptr, QStringLiteral("~*.tmq"))) {
            // Strictly older than kStaleTemporarySeconds, and only entries that pass
            // isTemporaryEntry are removed; a failed removal is not counted.
            if (isTemporaryEntry(e) && (nowMs - e.modifiedMs) / 1000 > kStaleTemporarySeconds
                && ws.files.removeEntry(dir, e))
                ++removed;
        }
    }
    // The number of entries actually removed in all directories.
    return removed;
}

void ReportUndecodableNames(Workstation &ws, const QString &dir, const QList<QByteArray> &raw)
{
    for (const QByteArray &name : raw) {
        const QString path = Files::join(dir, Files::displayRawName(name));
        // A path already in ws.reportedNames is skipped, so each undecodable name is told only
        // once while that set keeps it.
        if (ws.reportedNames.contains(path))
            continue;
        ws.reportedNames.insert(path);
        ws.ui.plain(store_texts::UndecodableName1 + path + store_texts::UndecodableName2);
    }
}

} // namespace nv
