#include "platform/files.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace nv {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

void setErr(FileError *err, int code, const QString &text = QString())
{
    if (err) {
        err->code = code;
        err->text = text.isEmpty() ? QString::fromLocal8Bit(std::strerror(code)) : text;
    }
}

// Clearer than "Too many levels of symbolic links" for a link we refuse.
void setLinkErr(FileError *err) { setErr(err, ELOOP, QStringLiteral("Is a symbolic link")); }

// A directory, FIFO, device or socket where a regular file was expected.
void setNotRegularErr(FileError *err, unsigned mode)
{
    if (S_ISDIR(mode))
        setErr(err, EISDIR);
    else if (S_ISLNK(mode))
        setLinkErr(err);
    else
        setErr(err, EINVAL, QStringLiteral("Not a regular file"));
}

// An open that refused the last component: with O_NOFOLLOW, ELOOP is a
// symlink; ENXIO is a FIFO without a reader or a device without a driver.
void setOpenErr(FileError *err, int code)
{
    if (code == ELOOP)
        setLinkErr(err);
    else if (code == ENXIO)
        setErr(err, EINVAL, QStringLiteral("Not a regular file"));
    else
        setErr(err, code);
}

QString dirOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
}

char asciiUpper(char16_t c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : char(c); }

bool eqNoCase(QChar a, QChar b)
{
    const char16_t x = a.unicode(), y = b.unicode();
    if (x == y)
        return true;
    if (x >= 0x80 || y >= 0x80)
        return false;
    return asciiUpper(x) == asciiUpper(y);
}

// Glob with '*' and '?', iterative with one backtrack point.
bool globMatch(const QChar *p, qsizetype pn, const QChar *s, qsizetype sn)
{
    qsizetype pi = 0, si = 0, star = -1, mark = 0;
    while (si < sn) {
        if (pi < pn && (p[pi] == QLatin1Char('?') || (p[pi] != QLatin1Char('*') && eqNoCase(p[pi], s[si])))) {
            ++pi;
            ++si;
        } else if (pi < pn && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < pn && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == pn;
}

bool startsWithNoCase(const QString &name, const QString &prefix)
{
    if (name.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (!eqNoCase(name[i], prefix[i]))
            return false;
    return true;
}

// The bytes every name a search matches begins with: the exact prefix and
// the pattern's characters before its first wildcard, as names are stored.
QByteArray literalHead(const QString &prefix, const QString &pattern)
{
    qsizetype n = 0;
    while (n < pattern.size() && pattern[n] != QLatin1Char('*') && pattern[n] != QLatin1Char('?'))
        ++n;
    return QFile::encodeName(prefix + pattern.left(n));
}

// Whether the stored name raw begins with head, ASCII letter case ignored:
// a name that does not is passed over before it is decoded.
bool rawStartsWithNoCase(const char *raw, const QByteArray &head)
{
    for (qsizetype i = 0; i < head.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(raw[i]), b = static_cast<unsigned char>(head[i]);
        if (a == b)
            continue;
        if (a == 0 || a >= 0x80 || b >= 0x80 || asciiUpper(a) != asciiUpper(b))
            return false;
    }
    return true;
}

// The end of a pattern after its last '*' (".mbx" of "*.mbx") when it is
// plain ASCII without '?'; else empty. Only a stored name that ends in those
// bytes can match: ASCII characters of a name come from ASCII bytes alone.
QByteArray literalTail(const QString &pattern)
{
    const qsizetype star = pattern.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        return QByteArray();
    QByteArray tail;
    for (qsizetype i = star + 1; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        if (c == u'?' || c == 0 || c >= 0x80)
            return QByteArray();
        tail += char(c);
    }
    return tail;
}

// Whether the stored name raw ends with tail, ASCII letter case ignored: a
// mailbox of thousands of text files is listed for its few folder files
// without decoding every name.
bool rawEndsWithNoCase(const char *raw, const QByteArray &tail)
{
    if (tail.isEmpty())
        return true;
    const size_t len = std::strlen(raw);
    if (len < size_t(tail.size()))
        return false;
    const char *end = raw + len - size_t(tail.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(end[i]), b = static_cast<unsigned char>(tail[i]);
        if (a != b && (a >= 0x80 || asciiUpper(a) != asciiUpper(b)))
            return false;
    }
    return true;
}

bool isDotOrEmpty(QStringView c) { return c.isEmpty() || c == QLatin1String(".") || c == QLatin1String(".."); }

// File systems whose syncfs() does not stand for a sync of each file: on a
// network share only a file's own fsync() reaches the server's disk (SMB
// sends its flush only then), and FUSE leaves it to the daemon.
// The process's file mode creation mask, read once without changing it
// (umask() would, for a moment, for every thread); all bits when unknown.
int processUmask()
{
    static const int mask = [] {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 07777;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const int m = line.mid(6).trimmed().toInt(&ok, 8);
            return ok ? m : 07777;
        }
        return 07777;
    }();
    return mask;
}

// tmpfs and ramfs: whatever is written is as durable as it gets.
bool isMemoryFileSystem(unsigned long type) { return type == 0x01021994 || type == 0x858458F6; }

bool isNetworkFileSystem(unsigned long type)
{
    switch (type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x73757245: // Coda
    case 0x564C:     // NCP
        return true;
    default:
        return false;
    }
}

// Decodes one UTF-8 sequence at p (n bytes left); its length, or 0 when the
// bytes there are not valid UTF-8 (overlong forms and surrogates included).
int utf8Sequence(const unsigned char *p, qsizetype n, char32_t *out)
{
    const unsigned char c = p[0];
    int len;
    char32_t cp, min;
    if (c < 0x80)
        return *out = c, 1;
    if ((c & 0xE0) == 0xC0)
        len = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        len = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        len = 4, cp = c & 0x07, min = 0x10000;
    else
        return 0;
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *out = cp;
    return len;
}

} // namespace

QString errorText(const FileError &err)
{
    return err.text.isEmpty() ? QString::fromLocal8Bit(std::strerror(err.code ? err.code : EIO)) : err.text;
}

QString Files::join(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

// ---- share roots

Files::Guard Files::guard(const QString &path, FileError *err) const
{
    Guard g;
    if (path.isEmpty()) {
        setErr(err, ENOENT);
        return g;
    }
    if (const Held *h = heldParentOf(path)) {
        // Reached through the held descriptor: no directory on the way is walked.
        g.ok = true;
        g.belowRoot = h->childrenBelowRoot;
        return g;
    }
    if (!m_roots) {
        g.ok = true;
        return g;
    }
    QString root;
    for (QString r : m_roots()) {
        while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
            r.chop(1);
        if (r.isEmpty() || r.size() <= root.size())
            continue;
        if (path.size() > r.size() && path.startsWith(r) &&
            (r.endsWith(QLatin1Char('/')) || path[r.size()] == QLatin1Char('/')))
            root = r;
    }
    if (root.isEmpty()) {
        g.ok = true;
        return g;
    }
    const qsizetype start = root.endsWith(QLatin1Char('/')) ? root.size() : root.size() + 1;
    QStringView rest = QStringView(path).mid(start);
    while (rest.size() > 1 && rest.endsWith(QLatin1Char('/'))) // the directory itself
        rest.chop(1);
    const auto parts = rest.split(QLatin1Char('/'));
    qsizetype end = start;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (isDotOrEmpty(parts[i])) {
            setErr(err, ENOENT);
            return g;
        }
        end += parts[i].size();
        if (i + 1 < parts.size()) {
            // A directory on the way: a symlink here would take every file
            // below it elsewhere.
            struct stat st;
            if (sys().sysLstat(native(path.left(end)), &st) != 0) {
                setErr(err, errno);
                return g;
            }
            if (!S_ISDIR(st.st_mode)) {
                S_ISLNK(st.st_mode) ? setLinkErr(err) : setErr(err, ENOTDIR);
                return g;
            }
        }
        ++end; // the separator
    }
    g.ok = true;
    g.belowRoot = true;
    return g;
}

bool Files::isShareRoot(const QString &dir) const
{
    if (!m_roots)
        return false;
    for (QString r : m_roots()) {
        while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
            r.chop(1);
        if (!r.isEmpty() && r == dir)
            return true;
    }
    return false;
}

// ---- questions

bool Files::exists(const QString &path) const
{
    struct stat st;
    return guard(path, nullptr).ok && sys().sysLstat(native(path), &st) == 0;
}

bool Files::isDir(const QString &path) const
{
    const Guard g = guard(path, nullptr);
    if (!g.ok)
        return false;
    struct stat st;
    const int r = g.belowRoot ? sys().sysLstat(native(path), &st) : sys().sysStat(native(path), &st);
    return r == 0 && S_ISDIR(st.st_mode);
}

std::optional<qint64> Files::dirModifiedNs(const QString &path) const
{
    const Guard g = guard(path, nullptr);
    if (!g.ok)
        return std::nullopt;
    struct stat st;
    const int r = g.belowRoot ? sys().sysLstat(native(path), &st) : sys().sysStat(native(path), &st);
    if (r != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool Files::isFile(const QString &path) const
{
    struct stat st;
    return guard(path, nullptr).ok && sys().sysLstat(native(path), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<qint64> Files::size(const QString &path) const
{
    struct stat st;
    if (!guard(path, nullptr).ok || sys().sysLstat(native(path), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<qint64>(st.st_size);
}

std::optional<QDateTime> Files::lastModified(const QString &path) const
{
    const auto ms = lastModifiedMs(path);
    return ms ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*ms)) : std::nullopt;
}

std::optional<qint64> Files::lastModifiedMs(const QString &path) const
{
    // lstat, not QFileInfo: Qt takes a path that begins with ':' for a
    // resource, and a symlink's target is not ours to date.
    struct stat st;
    if (!guard(path, nullptr).ok || sys().sysLstat(native(path), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// ---- directory search

bool Files::matchPattern(const QString &pattern, const QString &name)
{
    return globMatch(pattern.constData(), pattern.size(), name.constData(), name.size());
}

DirListing Files::search(const QString &dir, const QString &prefix, const QString &pattern) const
{
    return std::move(searchEach(dir, prefix, QStringList{pattern}).front());
}

std::vector<DirListing> Files::searchEach(const QString &dir, const QString &prefix, const QStringList &patterns) const
{
    // getdents without a stat per entry: a busy queue holds thousands of
    // other users' files, and only the matches are looked at closer.
    std::vector<DirListing> out(size_t(patterns.size()));
    FileError error;
    const auto failed = [&] {
        for (DirListing &l : out)
            l.error = error;
        return out;
    };
    const Guard g = guard(dir, &error);
    if (!g.ok)
        return failed();
    const QByteArray ndir = native(dir);
    // A held directory is opened again through its descriptor, without
    // walking the path: a listing of its own, as fresh as a file server
    // gives one only to a new open.
    const Held *held = heldParentOf(join(dir, QStringLiteral("_")));
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (g.belowRoot ? O_NOFOLLOW : 0);
    const int fd = sys().sysOpen(held ? ndir + "/." : ndir, flags, 0);
    if (fd < 0) {
        // O_DIRECTORY meets a symlink before O_NOFOLLOW does.
        struct stat st;
        const int e = errno;
        if (e == ENOTDIR && g.belowRoot && sys().sysLstat(ndir, &st) == 0 && S_ISLNK(st.st_mode))
            setLinkErr(&error);
        else
            setOpenErr(&error, e);
        return failed();
    }
    const QByteArray base = ndir + '/';
    std::vector<QByteArray> heads, tails;
    for (const QString &pattern : patterns) {
        heads.push_back(literalHead(prefix, pattern));
        tails.push_back(literalTail(pattern));
    }
    alignas(8) char buf[32768];
    for (;;) {
        const long n = sys().sysGetdents(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setErr(&error, errno);
            break;
        }
        if (n == 0)
            break;
        for (long off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            off += e->d_reclen;
            const char *raw = e->d_name;
            if (e->d_type == DT_DIR || e->d_type == DT_LNK)
                continue;
            if (raw[0] == '.' && (!raw[1] || (raw[1] == '.' && !raw[2])))
                continue;
            // Decoded, and asked what it is, once, for the first pattern it may match.
            QByteArray rawName;
            QString name;
            enum { Unknown, Skip, Regular, Special } kind = Unknown;
            for (size_t p = 0; p < out.size() && kind != Skip; ++p) {
                // A queue holds thousands of other users' files.
                if (!rawStartsWithNoCase(raw, heads[p]) || !rawEndsWithNoCase(raw, tails[p]))
                    continue;
                if (rawName.isNull()) {
                    rawName = QByteArray(raw);
                    name = QFile::decodeName(rawName);
                }
                const QString &pattern = patterns[qsizetype(p)];
                if (!startsWithNoCase(name, prefix) ||
                    !globMatch(pattern.constData(), pattern.size(), name.constData() + prefix.size(),
                               name.size() - prefix.size()))
                    continue;
                if (kind == Unknown) {
                    kind = Regular;
                    if (e->d_type != DT_REG) {
                        // Unknown type (some file servers) or a special file: ask
                        // what the entry itself is, never what it points to.
                        struct stat st;
                        if (sys().sysLstat(base + rawName, &st) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
                            kind = Skip;
                        else if (!S_ISREG(st.st_mode))
                            kind = Special;
                    }
                    if (kind == Skip)
                        continue;
                }
                // A name that does not come back the same would name another file.
                if (QFile::encodeName(name) != rawName) {
                    out[p].undecodable.append(rawName);
                } else {
                    out[p].names.append(name);
                    if (kind == Special)
                        out[p].special.append(name);
                }
            }
        }
    }
    sys().sysClose(fd);
    for (DirListing &l : out) {
        l.error = error;
        std::sort(l.names.begin(), l.names.end());
        std::sort(l.special.begin(), l.special.end());
        std::sort(l.undecodable.begin(), l.undecodable.end());
    }
    return out;
}

std::vector<DirListing> Files::listEach(const QString &dir, const QStringList &patterns) const
{
    return searchEach(dir, QString(), patterns);
}

DirListing Files::list(const QString &dir, const QString &pattern) const { return search(dir, QString(), pattern); }

QStringList Files::find(const QString &dir, const QString &pattern) const { return list(dir, pattern).names; }

QList<QByteArray> Files::findUndecodable(const QString &dir, const QString &pattern) const
{
    return list(dir, pattern).undecodable;
}

DirListing Files::listPrefix(const QString &dir, const QString &exactPrefix, const QString &suffixPattern) const
{
    return search(dir, exactPrefix, suffixPattern);
}

QStringList Files::findPrefix(const QString &dir, const QString &exactPrefix, const QString &suffixPattern) const
{
    return search(dir, exactPrefix, suffixPattern).names;
}

QStringList Files::findExact(const QString &dir, const QString &name) const
{
    if (name.isEmpty())
        return QStringList();
    return search(dir, name, QString()).names;
}

std::vector<DirEntry> Files::entries(const QString &dir, FileError *err, const QString &pattern) const
{
    std::vector<DirEntry> out;
    const Guard g = guard(dir, err);
    if (!g.ok)
        return out;
    const QByteArray ndir = native(dir);
    const int fd =
        sys().sysOpen(ndir, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (g.belowRoot ? O_NOFOLLOW : 0), 0);
    if (fd < 0) {
        setOpenErr(err, errno);
        return out;
    }
    const QByteArray base = ndir + '/';
    // Names that cannot match are passed over before they are decoded.
    const QByteArray head = pattern.isEmpty() ? QByteArray() : literalHead(QString(), pattern);
    const QByteArray tail = pattern.isEmpty() ? QByteArray() : literalTail(pattern);
    alignas(8) char buf[32768];
    for (;;) {
        const long n = sys().sysGetdents(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setErr(err, errno);
            break;
        }
        if (n == 0)
            break;
        for (long off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            off += e->d_reclen;
            const char *raw = e->d_name;
            if (raw[0] == '.' && (!raw[1] || (raw[1] == '.' && !raw[2])))
                continue;
            if (!rawStartsWithNoCase(raw, head) || !rawEndsWithNoCase(raw, tail))
                continue;
            DirEntry entry;
            entry.raw = QByteArray(raw);
            const QString name = QFile::decodeName(entry.raw);
            if (QFile::encodeName(name) == entry.raw)
                entry.name = name;
            if (!pattern.isEmpty() && (entry.name.isEmpty() || !matchPattern(pattern, entry.name)))
                continue;
            struct stat st;
            if (sys().sysLstat(base + entry.raw, &st) != 0)
                continue; // gone since the listing
            if (S_ISREG(st.st_mode))
                entry.kind = DirEntry::Kind::File;
            else if (S_ISDIR(st.st_mode))
                entry.kind = DirEntry::Kind::Directory;
            else if (S_ISLNK(st.st_mode))
                entry.kind = DirEntry::Kind::Link;
            else
                entry.kind = DirEntry::Kind::Special;
            entry.size = S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
            entry.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            entry.device = quint64(st.st_dev);
            entry.inode = quint64(st.st_ino);
            out.push_back(std::move(entry));
        }
    }
    sys().sysClose(fd);
    std::sort(out.begin(), out.end(), [](const DirEntry &a, const DirEntry &b) { return a.raw < b.raw; });
    return out;
}

QString Files::displayRawName(const QByteArray &raw)
{
    // Valid UTF-8 stays readable; every other byte shows as \xNN.
    QString out;
    const auto *p = reinterpret_cast<const unsigned char *>(raw.constData());
    for (qsizetype i = 0; i < raw.size();) {
        char32_t cp = 0;
        const int len = utf8Sequence(p + i, raw.size() - i, &cp);
        if (len == 0 || cp < 0x20 || cp == 0x7F) {
            out += QStringLiteral("\\x") + QString::number(p[i], 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            out += QString::fromUcs4(&cp, 1);
            i += len;
        }
    }
    return out;
}

// ---- directories

bool Files::mkdirs(const QString &dir, int depth, FileError *err)
{
    if (sysMkdir(native(dir), 0777) == 0 || errno == EEXIST)
        return true;
    const int e = errno;
    const QString parent = dirOf(dir);
    if (e != ENOENT || depth > 64 || parent == dir || parent == QLatin1String(".") || parent == QLatin1String("/")) {
        setErr(err, e);
        return false;
    }
    if (!mkdirs(parent, depth + 1, err))
        return false;
    if (sysMkdir(native(dir), 0777) == 0 || errno == EEXIST)
        return true;
    setErr(err, errno);
    return false;
}

bool Files::mkpath(const QString &dirIn, FileError *err)
{
    QString dir = dirIn;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    if (isDir(dir))
        return true;
    FileError own;
    if (!guard(dir, &own).ok || !mkdirs(dir, 0, &own) || !isDir(dir)) {
        // Something else, or a symlink below a share root, holds the name.
        if (own.code == 0)
            setErr(&own, ENOTDIR);
        if (err)
            *err = own;
        return false;
    }
    return true;
}

// ---- reading

int Files::openRegular(const QString &path, int flags, FileError *err, struct stat *st) const
{
    if (!guard(path, err).ok)
        return -1;
    const int fd = sys().sysOpen(native(path), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        setOpenErr(err, errno);
        return -1;
    }
    if (sys().sysFstat(fd, st) != 0) {
        setErr(err, errno);
        sys().sysClose(fd);
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        setNotRegularErr(err, st->st_mode);
        sys().sysClose(fd);
        return -1;
    }
    return fd;
}

std::optional<QByteArray> Files::readLimited(const QString &path, qint64 limit, bool refuseLarger, bool *truncated,
                                             FileError *err) const
{
    limit = std::clamp<qint64>(limit, 0, kReadAllLimit);
    struct stat st;
    const int fd = openRegular(path, O_RDONLY, err, &st);
    if (fd < 0)
        return std::nullopt;
    if (refuseLarger && st.st_size > limit) {
        sys().sysClose(fd);
        setErr(err, EFBIG);
        return std::nullopt;
    }
    // Room for what fstat() promised and one byte more: the read that gets
    // nothing there tells the end, and a file that grew is read on.
    QByteArray data(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size, 0), limit) + 1), Qt::Uninitialized);
    qsizetype len = 0;
    for (;;) {
        if (len == data.size()) {
            if (len > limit)
                break;
            data.resize(qsizetype(std::min<qint64>(std::max<qint64>(qint64(len) * 2, 4096), limit + 1)));
        }
        const long n = sys().sysRead(fd, data.data() + len, static_cast<unsigned long>(data.size() - len));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setErr(err, errno);
            sys().sysClose(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        len += n;
        // All that fstat() promised and less than was asked for: the end of
        // the file, without one more read to hear it.
        if (len == st.st_size && len < data.size())
            break;
    }
    sys().sysClose(fd);
    const bool over = len > limit;
    if (truncated)
        *truncated = over;
    if (over && refuseLarger) {
        setErr(err, EFBIG);
        return std::nullopt;
    }
    data.resize(std::min<qsizetype>(len, qsizetype(limit)));
    return data;
}

bool Files::readInPieces(const QString &path, qint64 pieceBytes,
                         const std::function<bool(QByteArrayView piece, qint64 fileSize)> &take,
                         FileError *err) const
{
    struct stat st;
    const int fd = openRegular(path, O_RDONLY, err, &st);
    if (fd < 0)
        return false;
    if (st.st_size > kReadAllLimit) {
        sys().sysClose(fd);
        setErr(err, EFBIG);
        return false;
    }
    const qint64 size = std::max<qint64>(st.st_size, 0);
    const qsizetype piece = qsizetype(std::clamp<qint64>(pieceBytes, 1, kReadAllLimit));
    // A small file takes what fstat() promised and one byte more, as
    // readAll does; the buffer grows to a whole piece only when it grew.
    QByteArray buf(qsizetype(std::min<qint64>(piece, size + 1)), Qt::Uninitialized);
    qsizetype len = 0;
    qint64 total = 0;
    for (;;) {
        if (len == buf.size()) {
            if (len < piece) {
                buf.resize(piece);
                continue;
            }
            if (!take(QByteArrayView(buf.constData(), len), size)) {
                sys().sysClose(fd);
                return true;
            }
            len = 0;
        }
        const long n = sys().sysRead(fd, buf.data() + len, static_cast<unsigned long>(buf.size() - len));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setErr(err, errno);
            sys().sysClose(fd);
            return false;
        }
        if (n == 0)
            break;
        len += n;
        total += n;
        if (total > kReadAllLimit) {
            setErr(err, EFBIG);
            sys().sysClose(fd);
            return false;
        }
        // All that fstat() promised and less than was asked for: the end of
        // the file, without one more read to hear it.
        if (total == size && len < buf.size())
            break;
    }
    sys().sysClose(fd);
    if (len > 0)
        take(QByteArrayView(buf.constData(), len), size);
    return true;
}

std::optional<QByteArray> Files::readAll(const QString &path, FileError *err) const
{
    return readLimited(path, kReadAllLimit, true, nullptr, err);
}

std::optional<QByteArray> Files::readBounded(const QString &path, qint64 maxBytes, FileError *err) const
{
    return readLimited(path, maxBytes, true, nullptr, err);
}

std::optional<QByteArray> Files::readHead(const QString &path, qint64 maxBytes, bool *truncated, FileError *err) const
{
    return readLimited(path, maxBytes, false, truncated, err);
}

std::optional<QByteArray> Files::readFirstLine(const QString &path, qint64 maxBytes, FileError *err) const
{
    auto head = readLimited(path, maxBytes, false, nullptr, err);
    if (head) {
        qsizetype end = 0;
        while (end < head->size() && head->at(end) != '\r' && head->at(end) != '\n')
            ++end;
        head->truncate(end);
    }
    return head;
}

// ---- removing and renaming

bool Files::remove(const QString &path, FileError *err)
{
    if (!guard(path, err).ok)
        return false;
    // A file another client (or the file system's own late close) still
    // holds open on the server cannot go yet: a sharing violation, EBUSY.
    const QByteArray np = native(path);
    const int e = retryWhileHeld([&] { return sysUnlink(np); }, {EBUSY, ETXTBSY});
    if (e == 0)
        return true;
    setErr(err, e);
    return false;
}

bool Files::removeEntry(const QString &dir, const DirEntry &entry, FileError *err)
{
    if (!guard(dir, err).ok)
        return false;
    const QByteArray raw = native(dir) + '/' + entry.raw;
    struct stat st;
    if (sysLstat(raw, &st) != 0) {
        setErr(err, errno);
        return false;
    }
    const bool isDirectory = S_ISDIR(st.st_mode);
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    if (quint64(st.st_dev) != entry.device || quint64(st.st_ino) != entry.inode || ms != entry.modifiedMs
        || isDirectory != (entry.kind == DirEntry::Kind::Directory)) {
        setErr(err, ESTALE, QStringLiteral("Changed since it was listed"));
        return false;
    }
    const int e = retryWhileHeld([&] { return isDirectory ? sysRmdir(raw) : sysUnlink(raw); }, {EBUSY, ETXTBSY});
    if (e == 0)
        return true;
    setErr(err, e);
    return false;
}

bool Files::removeDir(const QString &path, FileError *err)
{
    if (!guard(path, err).ok)
        return false;
    if (sysRmdir(native(path)) == 0)
        return true;
    setErr(err, errno);
    return false;
}

bool Files::rename(const QString &from, const QString &to, FileError *err)
{
    if (!guard(from, err).ok || !guard(to, err).ok)
        return false;
    if (sysRename(native(from), native(to)) == 0)
        return true;
    setErr(err, errno);
    return false;
}

// ---- writing

QString Files::tempName(const QString &dir)
{
    // Unique in this process by the counter (shared by every Files), across
    // processes and workstations by the pid and a random tag drawn once.
    static std::atomic<quint64> counter{0};
    static const QString prefix = QStringLiteral("~t%1_%2_")
                                      .arg(::getpid())
                                      .arg(quint32(std::random_device{}()), 8, 16, QLatin1Char('0'));
    return join(dir, prefix + QString::number(++counter) + QStringLiteral(".tmq"));
}

bool Files::syncFd(int fd, FileError *err)
{
    // A file system that cannot sync (EINVAL) or is read-only has nothing to add.
    if (sysFsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        setErr(err, errno);
        return false;
    }
    return true;
}

bool Files::writeFd(int fd, const QByteArray &data, FileError *err, Sync sync)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const long n = sysWrite(fd, p, static_cast<unsigned long>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setErr(err, errno);
            return false;
        }
        if (n == 0) {
            setErr(err, EIO);
            return false;
        }
        p += n;
        left -= n;
    }
    return sync == Sync::Deferred || syncFd(fd, err);
}

QString Files::writeFreshTemp(const QString &dir, const QByteArray &data, FileError *err, Sync sync, int mode)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString tmp = tempName(dir);
        const QByteArray ntmp = native(tmp);
        if (!guard(tmp, err).ok)
            return QString();
        const int fd = sysOpen(ntmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                               mode >= 0 ? (mode & 0777) : 0666);
        if (fd < 0) {
            setErr(err, errno);
            // A name someone else holds is theirs: draw another, touch nothing.
            if (err->code == EEXIST)
                continue;
            return QString();
        }
        // The old file's permission bits, before the data can be synced with
        // them; the create gave them already unless the umask took some.
        bool ok = true;
        if (mode >= 0 && (mode & 0777 & ~processUmask()) != mode && sysFchmod(fd, mode) != 0) {
            setErr(err, errno);
            ok = false;
        }
        ok = ok && writeFd(fd, data, err, sync);
        if (sysClose(fd) != 0 && ok) {
            setErr(err, errno);
            ok = false;
        }
        if (ok)
            return tmp;
        sysUnlink(ntmp);
        return QString();
    }
    return QString();
}

QString Files::writeTemp(const QString &dir, const QByteArray &data, FileError *errOut, Sync sync)
{
    FileError own;
    return writeFreshTemp(dir, data, errOut ? errOut : &own, sync);
}

bool Files::copyNoOverwrite(const QString &src, const QString &dst, FileError *err)
{
    if (exists(dst)) {
        setErr(err, EEXIST);
        return false;
    }
    const auto data = readAll(src, err);
    if (!data)
        return false;
    return publishExclusive(dst, *data, err) == PublishResult::Published;
}

bool Files::writeWhole(const QString &path, const QByteArray &data, FileError *errOut, const QStringList &durableFirst)
{
    FileError own;
    return writeWholeSynced(path, data, errOut ? errOut : &own, durableFirst, Sync::Now);
}

bool Files::writeWhole(const QString &path, const QByteArray &data, Sync sync, FileError *errOut)
{
    FileError own;
    return writeWholeSynced(path, data, errOut ? errOut : &own, {}, sync);
}

bool Files::writeWholeSynced(const QString &path, const QByteArray &data, FileError *err,
                             const QStringList &durableFirst, Sync sync)
{
    if (!guard(path, err).ok)
        return false;
    // What is there now: a symlink or special file is never replaced, a
    // regular file passes its permission bits on.
    int mode = -1;
    struct stat st;
    if (sysLstat(native(path), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            setNotRegularErr(err, st.st_mode);
            return false;
        }
        mode = int(st.st_mode & 07777);
    } else if (errno != ENOENT) {
        setErr(err, errno);
        return false;
    }

    // Alone, the new contents are synced through the descriptor that wrote
    // them; with files they rely on, all share one sync.
    const bool shared = !durableFirst.isEmpty();
    const QString tmp = writeFreshTemp(dirOf(path), data, err, shared ? Sync::Deferred : sync, mode);
    if (tmp.isEmpty()) {
        // No room for a second copy, or no temporary file allowed: the old
        // file stays as it is.
        return false;
    }
    const QByteArray ntmp = native(tmp);
    if (shared) {
        const std::vector<FileError> synced = syncFiles(durableFirst + QStringList{tmp});
        for (qsizetype i = 0; i <= durableFirst.size(); ++i) {
            if (synced[size_t(i)].code != 0) {
                sysUnlink(ntmp);
                *err = synced[size_t(i)];
                if (i < durableFirst.size())
                    err->path = durableFirst[i];
                return false;
            }
        }
    }

    // Another client may hold the file open on the server: retried for a
    // moment, then the old file is kept and the refusal reported.
    const QByteArray npath = native(path);
    const int e = retryWhileHeld([&] { return sysRename(ntmp, npath); }, {EBUSY, EACCES, EPERM, ETXTBSY});
    if (e == 0)
        return true;
    setErr(err, e);
    sysUnlink(ntmp);
    return false;
}

int Files::retryWhileHeld(const std::function<int()> &call, std::initializer_list<int> heldErrors)
{
    int delay = 10;
    for (int attempt = 0;; ++attempt) {
        if (call() == 0)
            return 0;
        const int e = errno;
        if (attempt == 6 || std::find(heldErrors.begin(), heldErrors.end(), e) == heldErrors.end())
            return e;
        sysSleep(delay);
        delay *= 2;
    }
}

PublishResult Files::createExclusive(const QString &path, const QByteArray &data, FileError *err, Sync sync)
{
    if (!guard(path, err).ok)
        return PublishResult::Failed;
    const QByteArray np = native(path);
    const int fd = sysOpen(np, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int e = errno;
        setErr(err, e);
        return e == EEXIST ? PublishResult::Exists : PublishResult::Failed;
    }
    bool ok = writeFd(fd, data, err, sync);
    if (sysClose(fd) != 0 && ok) {
        setErr(err, errno);
        ok = false;
    }
    if (!ok) {
        sysUnlink(np);
        return PublishResult::Failed;
    }
    return PublishResult::Published;
}

PublishResult Files::publishExclusive(const QString &path, const QByteArray &data, FileError *err)
{
    const QString tmp = writeTemp(dirOf(path), data, err);
    if (tmp.isEmpty())
        return PublishResult::Failed;
    const PublishResult result = linkExclusive(tmp, path, err);
    sysUnlink(native(tmp)); // gone already when it was renamed into place
    return result;
}

QString Files::lockName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + QStringLiteral("~l") + path.mid(slash + 1) + QStringLiteral(".tmq");
}

bool Files::isTemporaryName(const QString &name)
{
    return (name.startsWith(QLatin1String("~t")) || name.startsWith(QLatin1String("~l")))
        && name.endsWith(QLatin1String(".tmq")) && name.size() > 6;
}

PublishResult Files::linkExclusive(const QString &tmp, const QString &path, FileError *err)
{
    if (!guard(tmp, err).ok || !guard(path, err).ok)
        return PublishResult::Failed;
    const QByteArray ntmp = native(tmp), npath = native(path);
    if (sysLink(ntmp, npath) == 0)
        return PublishResult::Published;
    int e = errno;
    if (e == EEXIST) {
        setErr(err, e);
        return PublishResult::Exists;
    }
    if (e != EPERM && e != EOPNOTSUPP && e != ENOSYS && e != EXDEV && e != EMLINK) {
        setErr(err, e);
        return PublishResult::Failed;
    }

    // No hard links. An exclusive create would be enforced by this kernel
    // only (smbnetfs creates on the server without O_EXCL); a directory is
    // created on the server or not at all.
    const QByteArray nlock = native(lockName(path));
    for (int attempt = 0;; ++attempt) {
        if (sysMkdir(nlock, 0700) == 0)
            break;
        e = errno;
        if (e != EEXIST || attempt > 0) {
            setErr(err, e);
            return PublishResult::Failed;
        }
        // Held by another sender, or left by one that died: the server's
        // times of the lock and of our own fresh file tell which.
        struct stat lock, mine;
        if (sysLstat(nlock, &lock) != 0 || !S_ISDIR(lock.st_mode) || sysLstat(ntmp, &mine) != 0
            || qint64(mine.st_mtim.tv_sec) - qint64(lock.st_mtim.tv_sec) < kStaleLockSeconds) {
            setErr(err, EEXIST);
            return PublishResult::Exists;
        }
        sysRmdir(nlock);
    }
    struct stat st;
    PublishResult result;
    if (sysLstat(npath, &st) == 0) {
        setErr(err, EEXIST);
        result = PublishResult::Exists;
    } else if (errno != ENOENT) {
        setErr(err, errno);
        result = PublishResult::Failed;
    } else if (sysRename(ntmp, npath) == 0) {
        result = PublishResult::Published;
    } else {
        setErr(err, errno);
        result = PublishResult::Failed;
    }
    sysRmdir(nlock);
    return result;
}

bool Files::syncPath(const QString &path, FileError *err)
{
    // Opened for writing: an SMB client sends no flush to the server
    // through a handle that can only read.
    // A file we may not write (a rewrite that keeps read-only permission
    // bits) is synced through a handle that reads.
    struct stat st;
    int fd = openRegular(path, O_WRONLY, err, &st);
    if (fd < 0 && (err->code == EACCES || err->code == EPERM || err->code == EROFS)) {
        *err = FileError();
        fd = openRegular(path, O_RDONLY, err, &st);
    }
    if (fd < 0)
        return false;
    const bool ok = syncFd(fd, err);
    sysClose(fd);
    return ok;
}

std::vector<FileError> Files::syncFiles(const QStringList &paths)
{
    std::vector<FileError> result(size_t(paths.size()));
    // A single file is cheaper with its own fsync(): one flush either way,
    // and syncfs() writes back everything else on the disk as well.
    if (paths.size() == 1)
        syncPath(paths[0], &result[0]);
    if (paths.size() <= 1)
        return result;

    // One syncfs() per file system. Since Linux 5.8 it reports the write-back
    // errors of every file on it; only then, or where it cannot tell, is each
    // file fsync()ed, to name the one that failed. A flush of a clean file
    // still costs a disk cache flush, so none is made when all is well.
    const bool trusted = syncfsReportsWriteErrors();
    QStringList dirs;
    for (const QString &p : paths)
        if (const QString dir = dirOf(p); !dirs.contains(dir))
            dirs.append(dir);
    std::vector<bool> dirDurable;
    std::vector<dev_t> devs;
    std::vector<bool> devDurable;
    for (const QString &dir : dirs) {
        bool durable = false;
        // A held directory is synced through its descriptor.
        const Held *held = heldParentOf(join(dir, QStringLiteral("_")));
        const int fd = held ? held->fd
                            : guard(dir, nullptr).ok ? sysOpen(native(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)
                                                     : -1;
        // Directories on one file system share its sync; with one directory
        // there is nothing to share.
        struct stat st;
        const bool known = fd >= 0 && (dirs.size() == 1 || sysFstat(fd, &st) == 0);
        const auto seen = known && dirs.size() > 1 ? std::find(devs.begin(), devs.end(), st.st_dev) : devs.end();
        if (seen != devs.end()) {
            durable = devDurable[size_t(seen - devs.begin())];
        } else if (known) {
            struct statfs fs;
            const bool typed = sysFstatfs(fd, &fs) == 0;
            const auto type = static_cast<unsigned long>(fs.f_type);
            // A file system in memory has nothing to write back; a failed
            // syncfs() only costs time: each file tells then.
            if (typed && isMemoryFileSystem(type))
                durable = true;
            else
                durable = sysSyncfs(fd) == 0 && typed && !isNetworkFileSystem(type) && trusted;
            if (dirs.size() > 1) {
                devs.push_back(st.st_dev);
                devDurable.push_back(durable);
            }
        }
        if (fd >= 0 && !held)
            sysClose(fd);
        dirDurable.push_back(durable);
    }
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (!dirDurable[size_t(dirs.indexOf(dirOf(paths[i])))])
            syncPath(paths[i], &result[size_t(i)]);
    return result;
}

bool Files::writeInPlace(const QString &path, const QByteArray &data, int flags, Sync sync, FileError *err)
{
    // Written where it is: a file with another name (a hard link) would
    // change with it, so only a regular file of one name is written.
    struct stat st;
    const int fd = openRegular(path, O_WRONLY | O_CREAT | flags, err, &st);
    if (fd < 0)
        return false;
    bool ok = true;
    if (st.st_nlink > 1) {
        setErr(err, EMLINK, QStringLiteral("The file has other names"));
        ok = false;
    }
    if (ok && !(flags & O_APPEND) && sysFtruncate(fd, 0) != 0) {
        setErr(err, errno);
        ok = false;
    }
    ok = ok && writeFd(fd, data, err, sync);
    if (sysClose(fd) != 0 && ok) {
        setErr(err, errno);
        ok = false;
    }
    return ok;
}

bool Files::append(const QString &path, const QByteArray &data, FileError *err)
{
    return writeInPlace(path, data, O_APPEND, Sync::Now, err);
}

bool Files::overwrite(const QString &path, const QByteArray &data, FileError *err)
{
    return writeInPlace(path, data, 0, Sync::Deferred, err);
}

bool Files::touch(const QString &path, const QByteArray &contentIfNew, FileError *errOut)
{
    FileError own;
    FileError *err = errOut ? errOut : &own;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Two calls, not an open, a look, a time and a close: on a file
        // server each is a round trip, and every workstation stamps at
        // every poll. A link put in the file's place meanwhile only has its
        // own time moved.
        if (!guard(path, err).ok)
            return false;
        const QByteArray npath = native(path);
        struct stat st;
        if (sysLstat(npath, &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                setNotRegularErr(err, st.st_mode);
                return false;
            }
            if (sysUtimens(npath) == 0)
                return true;
            setErr(err, errno);
            return false;
        }
        setErr(err, errno);
        if (err->code != ENOENT)
            return false;
        // Missing: made new. Exists when another copy made it a moment ago.
        const PublishResult made = createExclusive(path, contentIfNew, err, Sync::Deferred);
        if (made != PublishResult::Exists)
            return made == PublishResult::Published;
    }
    return false;
}

// ---- a directory held open

const Files::Held *Files::heldParentOf(const QString &path) const
{
    if (m_held.empty())
        return nullptr;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || isDotOrEmpty(QStringView(path).mid(slash + 1)))
        return nullptr;
    const QStringView dir = QStringView(path).left(slash);
    for (const Held &h : m_held)
        if (h.dir == dir)
            return &h;
    return nullptr;
}

Files::At Files::at(const QByteArray &path) const
{
    if (!m_held.empty()) {
        const qsizetype slash = path.lastIndexOf('/');
        const char *name = path.constData() + slash + 1;
        // "." is the held directory itself; ".." would lead out of it.
        if (slash > 0 && name[0] && !(name[0] == '.' && name[1] == '.' && !name[2])) {
            for (const Held &h : m_held)
                if (h.ndir.size() == slash && std::memcmp(h.ndir.constData(), path.constData(), size_t(slash)) == 0)
                    return At{h.fd, name};
        }
    }
    return At{AT_FDCWD, path.constData()};
}

HeldDir::HeldDir(Files &files, const QString &dirIn) : m_files(files)
{
    QString dir = dirIn;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    if (dir.size() <= 1 || files.heldParentOf(Files::join(dir, QStringLiteral("_"))))
        return;
    // The directory itself is checked as any path is; what lies in it is
    // below a share root when it is a root or below one.
    const Files::Guard g = files.guard(dir, nullptr);
    if (!g.ok)
        return;
    // Without a look at the disk: the open below refuses a link in dir's place.
    const bool childrenBelowRoot = g.belowRoot || files.isShareRoot(dir);
    const QByteArray ndir = native(dir);
    m_fd = files.sysOpen(ndir, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (g.belowRoot ? O_NOFOLLOW : 0), 0);
    if (m_fd >= 0)
        files.m_held.push_back(Files::Held{dir, ndir, m_fd, childrenBelowRoot});
}

HeldDir::~HeldDir()
{
    if (m_fd < 0)
        return;
    auto &held = m_files.m_held;
    held.erase(std::remove_if(held.begin(), held.end(), [this](const Files::Held &h) { return h.fd == m_fd; }),
               held.end());
    m_files.sysClose(m_fd);
}

// ---- the system calls

int Files::sysOpen(const QByteArray &path, int flags, int mode)
{
    const At a = at(path);
    return ::openat(a.fd, a.name, flags, mode);
}
long Files::sysRead(int fd, char *buf, unsigned long len) { return ::read(fd, buf, len); }
long Files::sysWrite(int fd, const char *data, unsigned long len) { return ::write(fd, data, len); }
int Files::sysFstat(int fd, struct stat *st) { return ::fstat(fd, st); }
int Files::sysStat(const QByteArray &path, struct stat *st)
{
    const At a = at(path);
    return ::fstatat(a.fd, a.name, st, 0);
}
int Files::sysLstat(const QByteArray &path, struct stat *st)
{
    const At a = at(path);
    return ::fstatat(a.fd, a.name, st, AT_SYMLINK_NOFOLLOW);
}
long Files::sysGetdents(int fd, char *buf, unsigned long len) { return ::getdents64(fd, buf, len); }
int Files::sysFstatfs(int fd, struct statfs *st) { return ::fstatfs(fd, st); }
int Files::sysClose(int fd) { return ::close(fd); }
int Files::sysFsync(int fd) { return ::fsync(fd); }
int Files::sysSyncfs(int fd) { return ::syncfs(fd); }
int Files::sysRename(const QByteArray &from, const QByteArray &to)
{
    const At a = at(from), b = at(to);
    return ::renameat(a.fd, a.name, b.fd, b.name);
}
int Files::sysLink(const QByteArray &from, const QByteArray &to)
{
    const At a = at(from), b = at(to);
    return ::linkat(a.fd, a.name, b.fd, b.name, 0);
}
int Files::sysUnlink(const QByteArray &path)
{
    const At a = at(path);
    return ::unlinkat(a.fd, a.name, 0);
}
int Files::sysMkdir(const QByteArray &path, int mode)
{
    const At a = at(path);
    return ::mkdirat(a.fd, a.name, mode_t(mode));
}
int Files::sysRmdir(const QByteArray &path)
{
    const At a = at(path);
    return ::unlinkat(a.fd, a.name, AT_REMOVEDIR);
}
int Files::sysUtimens(const QByteArray &path)
{
    const At a = at(path);
    return ::utimensat(a.fd, a.name, nullptr, AT_SYMLINK_NOFOLLOW);
}
int Files::sysFchmod(int fd, int mode) { return ::fchmod(fd, mode_t(mode)); }
int Files::sysFtruncate(int fd, qint64 length) { return ::ftruncate(fd, off_t(length)); }
void Files::sysSleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool Files::syncfsReportsWriteErrors() const
{
    static const bool reports = [] {
        struct utsname u;
        int major = 0, minor = 0;
        if (::uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2)
            return false;
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
}

} // namespace nv
