#include "store/folders.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/naming.h"
#include "store/share_check.h"
#include "store/store_texts.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <optional>

namespace nv {

namespace texts = store_texts;

namespace {

// Exclusive creations of one text file tried before it is given up.

QString asciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(char16_t(u - 32));
    }
    return out;
}

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Finds names in one directory the way the file server does: exactly, or
// else ignoring ASCII letter case. The listing is taken once, on the first
// name that is not there as spelled.
class DirNames {
public:
    DirNames(const Files &files, QString dir) : m_files(files), m_dir(std::move(dir)) {}

    const QString &dir() const { return m_dir; }

    QString path(const QString &name)
    {
        const QString exact = Files::join(m_dir, name);
        if (name.isEmpty() || hasWildcard(name) || m_files.exists(exact))
            return exact;
        if (!m_listed) {
            m_listed = true;
            for (const QString &n : m_files.find(m_dir, QStringLiteral("*"))) {
                const QString key = asciiUpper(n);
                if (!m_byUpper.contains(key)) // find() sorts: the first spelling wins
                    m_byUpper.insert(key, n);
            }
        }
        const auto it = m_byUpper.constFind(asciiUpper(name));
        return it == m_byUpper.cend() ? exact : Files::join(m_dir, *it);
    }

private:
    const Files &m_files;
    QString m_dir;
    bool m_listed = false;
    QHash<QString, QString> m_byUpper;
};

QString resolveIn(const Files &files, const QString &dir, const QString &name)
{
    DirNames names(files, dir);
    return names.path(name);
}

// Only message text files are ever deleted for a record: a damaged record
// naming a folder or an export file must not take it with it.
bool deletableTextFile(const QString &path)
{
    return path.endsWith(QLatin1String(".tms"), Qt::CaseInsensitive);
}

QString quoted(const QString &first, const QString &path, const QString &end) { return first + path + end; }

// The preview of a record with a text file in the mailbox directory: read
// at once (a big folder has a text file per record), and looked up ignoring
// letter case only when it is not there as spelled.
QString previewOf(Workstation &ws, DirNames &names, const QString &textFileName)
{
    if (textFileName.isEmpty())
        return QString();
    const QString exact = Files::join(names.dir(), textFileName);
    FileError err;
    if (const auto bytes = ws.files.readHead(exact, kMsgTextPreviewLen, nullptr, &err))
        return firstTextLine(*bytes);
    if (err.code == ENOENT) {
        const QString other = names.path(textFileName);
        return other == exact ? QString() : LoadMsgText(ws, other);
    }
    return LoadMsgText(ws, exact); // reports what keeps it from being read
}

void removeAll(Workstation &ws, const QStringList &paths)
{
    for (const QString &p : paths)
        ws.files.remove(p);
}

bool sameMessage(const TMsgInfoRec &a, const TMsgInfoRec &b)
{
    return a.FromUser == b.FromUser && a.ToUser == b.ToUser && a.SentAt == b.SentAt
        && UnpackNames(a.ToNames) == UnpackNames(b.ToNames) && a.CcNames == b.CcNames && a.BccNames == b.BccNames;
}

bool sameFileName(const QString &a, const QString &b)
{
    return !a.isEmpty() && asciiUpper(a) == asciiUpper(b);
}

// A sent time as the file holds it, kept in the key itself: sorting a big
// folder then walks one array instead of a string per record.
struct TimeKey {
    char bytes[23]; // zero after len: a shorter time sorts before a longer one it begins
    quint8 len;
    int index;
};
static_assert(sizeof(TimeKey::bytes) > 22, "room for any sent time a record holds");

// Newest first by the stored bytes; equal times in the order they came.
std::vector<int> newestFirst(std::vector<TimeKey> &keys)
{
    const auto before = [](const TimeKey &a, const TimeKey &b) {
        if (const int c = std::memcmp(a.bytes, b.bytes, sizeof a.bytes))
            return c > 0;
        if (a.len != b.len)
            return a.len > b.len;
        return a.index < b.index;
    };
    // A folder the client wrote is in this order already.
    if (!std::is_sorted(keys.begin(), keys.end(), before))
        std::sort(keys.begin(), keys.end(), before);
    std::vector<int> order;
    order.reserve(keys.size());
    for (const TimeKey &k : keys)
        order.push_back(k.index);
    return order;
}

void sortNewestFirst(FolderMsgs &f)
{
    std::vector<int> order;
    std::vector<TimeKey> keys(f.Msgs.size());
    bool fits = true;
    for (size_t i = 0; i < f.Msgs.size() && fits; ++i) {
        const QString &s = f.Msgs[i].SentAt;
        fits = s.size() <= qsizetype(sizeof keys[i].bytes);
        keys[i].len = quint8(toAnsiInto(s, keys[i].bytes, sizeof keys[i].bytes));
        keys[i].index = int(i);
    }
    if (fits) {
        order = newestFirst(keys);
    } else {
        std::vector<QByteArray> times;
        for (const TMsgInfoRec &r : f.Msgs)
            times.push_back(toAnsi(r.SentAt));
        order = NewestFirstOrder(times);
    }
    keys = {};
    // Put in place, cycle by cycle: a big folder is not held twice.
    const size_t n = f.Msgs.size();
    f.MsgTexts.resize(qsizetype(n));
    std::vector<bool> placed(n);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || size_t(order[start]) == start)
            continue;
        TMsgInfoRec rec = std::move(f.Msgs[start]);
        QString text = std::move(f.MsgTexts[qsizetype(start)]);
        for (size_t k = start;;) {
            placed[k] = true;
            const size_t from = size_t(order[k]);
            if (from == start) {
                f.Msgs[k] = std::move(rec);
                f.MsgTexts[qsizetype(k)] = std::move(text);
                break;
            }
            f.Msgs[k] = std::move(f.Msgs[from]);
            f.MsgTexts[qsizetype(k)] = std::move(f.MsgTexts[qsizetype(from)]);
            k = from;
        }
    }
}

// Writes a text file for every converted record that has none: the whole
// text the record kept inside, else its preview. All or nothing: after a
// failure the text files already written go again, and the caller leaves
// the old folder file as it was.
struct Materialized {
    bool ok = false;
    QStringList names;   // per record: its text file name after the step
    QStringList created; // paths of the text files written
    QString failedTextPath;
};

Materialized materializeTexts(Workstation &ws, const std::vector<ConvertedMsg> &msgs, const QStringList &previews)
{
    Materialized out;
    const QString dir = ws.mailboxDir();
    for (size_t i = 0; i < msgs.size(); ++i) {
        const ConvertedMsg &m = msgs[i];
        if (!m.rec.TextFileName.isEmpty()) {
            out.names.append(m.rec.TextFileName);
            continue;
        }
        const QString text = m.inlineText.isEmpty() ? previews.value(qsizetype(i)) : m.inlineText;
        const NewTextFile t = CreateNewTextFile(ws.random, ws.files, dir, toAnsi(text));
        if (!t.ok) {
            removeAll(ws, out.created);
            out.created.clear();
            out.failedTextPath = t.path;
            return out;
        }
        out.names.append(t.name);
        out.created.append(t.path);
    }
    out.ok = true;
    return out;
}

QByteArray encodeAll(const std::vector<ConvertedMsg> &msgs, const QStringList &names)
{
    QByteArray out;
    out.reserve(qsizetype(msgs.size()) * kMsgInfoRecSize);
    for (size_t i = 0; i < msgs.size(); ++i) {
        TMsgInfoRec r = msgs[i].rec;
        r.TextFileName = names.value(qsizetype(i));
        out += encodeMsgInfoRec(r);
    }
    return out;
}

// A converted folder rewritten in the current layout, its records in f
// (file order) taking their new text file names. On a failure f is marked
// unreadable, so that no later save writes the folder from previews and
// loses the texts still held in the old file.
void rewriteConverted(Workstation &ws, const QString &path, const std::vector<ConvertedMsg> &msgs, FolderMsgs &f)
{
    const Materialized m = materializeTexts(ws, msgs, f.MsgTexts);
    if (!m.ok) {
        ws.ui.plain(quoted(texts::SaveFolderText1, m.failedTextPath, texts::PathEndNotSaved));
        f.status = FolderMsgs::Status::Unreadable;
        return;
    }
    if (!ws.files.writeWhole(path, encodeAll(msgs, m.names))) {
        removeAll(ws, m.created);
        ws.ui.plain(quoted(texts::SaveFolderWrite1, path, texts::PathEndNotSaved));
        f.status = FolderMsgs::Status::Unreadable;
        return;
    }
    for (size_t i = 0; i < f.Msgs.size(); ++i) {
        f.Msgs[i].TextFileName = m.names.value(qsizetype(i));
        f.Msgs[i].Version = kRecVersion;
    }
}

// A folder file read for an append: its records in the current layout,
// converted first when the file is older.
struct AppendBase {
    enum Status { Ok, Duplicate, Unreadable, TextFailed } status = Ok;
    QByteArray bytes;    // current-layout records to append to
    QStringList created; // text files written by the conversion
    QString failedTextPath;
};

// With held, a folder one of whose records it recognises is left alone
// (Duplicate) before anything is converted.
AppendBase readForAppend(Workstation &ws, const QString &path,
                         const std::function<bool(const TMsgInfoRec &)> &held = {})
{
    AppendBase out;
    if (!ws.files.exists(path))
        return out;
    auto bytes = ws.files.readAll(path);
    if (!bytes) {
        out.status = AppendBase::Unreadable;
        return out;
    }
    const FolderParse parse = parseFolderFile(*bytes);
    if (parse.status == FolderParse::Salvaged || parse.status == FolderParse::Invalid) {
        // Appending behind records that cannot be read would bury them.
        out.status = AppendBase::Unreadable;
        return out;
    }
    if (held) {
        for (const ConvertedMsg &m : parse.msgs) {
            if (held(m.rec)) {
                out.status = AppendBase::Duplicate;
                return out;
            }
        }
    }
    if (parse.status == FolderParse::Current) {
        out.bytes = std::move(*bytes);
        return out;
    }
    QStringList previews;
    for (const ConvertedMsg &m : parse.msgs)
        previews.append(firstTextLine(m.inlineText));
    const Materialized m = materializeTexts(ws, parse.msgs, previews);
    if (!m.ok) {
        out.status = AppendBase::TextFailed;
        out.failedTextPath = m.failedTextPath;
        return out;
    }
    out.bytes = encodeAll(parse.msgs, m.names);
    out.created = m.created;
    return out;
}

// Pieces of whole records, about a megabyte each.
constexpr qint64 kFolderPieceBytes = qint64(kMsgInfoRecSize) * 1125;

enum class PiecesRead { Current, NotCurrent, Failed };

// The records of a folder file of the current layout, read and decoded
// piece by piece, so that the file is never held whole beside them.
// NotCurrent: a record is not a whole "2.8" one; the file is for
// parseFolderFile whole.
PiecesRead readCurrentFolder(const Files &files, const QString &path, std::vector<TMsgInfoRec> &recs)
{
    CurrentFolderDecoder decoder;
    bool first = true;
    const bool read = files.readInPieces(path, kFolderPieceBytes, [&](QByteArrayView piece, qint64 fileSize) {
        if (first)
            decoder.reserveFor(fileSize);
        first = false;
        return decoder.feed(piece);
    });
    if (!read)
        return PiecesRead::Failed;
    auto decoded = decoder.finish();
    if (!decoded)
        return PiecesRead::NotCurrent;
    recs = std::move(*decoded);
    return PiecesRead::Current;
}

// A folder file as it reads: its records in file order (TextFileName
// reduced to a bare name), the text each record of an older layout kept
// inside, and their previews. Failures are reported as ReadFolder says.
struct FolderRecords {
    FolderRead::Status status = FolderRead::Status::Unavailable;
    FolderParse::Status parse = FolderParse::Current;
    std::vector<TMsgInfoRec> recs;
    QStringList inlineTexts; // one per record of a converted file; empty otherwise
    QStringList previews;
};

FolderRecords readFolderRecords(Workstation &ws, const QString &folder, FolderPreviews previews)
{
    FolderRecords out;
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.plain(texts::LocalDirNotDesignated);
        return out;
    }
    if (!usableAsFileName(FolderBaseName(ws, folder))) {
        ws.ui.error(texts::FolderAccessError);
        return out;
    }
    const QString path = FolderFilePath(ws, folder);
    if (!ws.files.exists(path)) {
        out.status = FolderRead::Status::Read;
        return out;
    }
    switch (readCurrentFolder(ws.files, path, out.recs)) {
    case PiecesRead::Failed:
        ws.ui.error(texts::FolderAccessError);
        return out;
    case PiecesRead::Current:
        out.parse = FolderParse::Current;
        break;
    case PiecesRead::NotCurrent: {
        // An older layout or a damaged file, both rare: parsed whole.
        auto bytes = ws.files.readAll(path);
        if (!bytes) {
            ws.ui.error(texts::FolderAccessError);
            return out;
        }
        FolderParse parse = parseFolderFile(*bytes);
        bytes.reset();
        out.parse = parse.status;
        switch (parse.status) {
        case FolderParse::Invalid:
            ws.ui.plain(texts::OldFolderInvalid);
            out.status = FolderRead::Status::Invalid;
            return out;
        case FolderParse::Salvaged:
            ws.ui.plain(texts::OldFolderInvalid);
            break;
        case FolderParse::Current:
        case FolderParse::Converted:
            break;
        }
        out.recs.reserve(parse.msgs.size());
        for (ConvertedMsg &m : parse.msgs) {
            out.recs.push_back(std::move(m.rec));
            if (parse.status == FolderParse::Converted)
                out.inlineTexts.append(std::move(m.inlineText));
        }
        break;
    }
    }
    out.status = FolderRead::Status::Read;
    std::optional<HeldDir> held; // every text file is read from it
    if (previews == FolderPreviews::Load)
        held.emplace(ws.files, ws.mailboxDir());
    DirNames names(ws.files, ws.mailboxDir());
    out.previews.reserve(qsizetype(out.recs.size()));
    for (size_t i = 0; i < out.recs.size(); ++i) {
        const QString &textFile = out.recs[i].TextFileName;
        if (textFile.isEmpty())
            out.previews.append(firstTextLine(out.inlineTexts.value(qsizetype(i))));
        else
            out.previews.append(previews == FolderPreviews::Load ? previewOf(ws, names, textFile) : QString());
    }
    return out;
}

} // namespace

// A folder read only in part is shown as read, but never written: asked to
// change, it says why.
bool refusedAsReadOnly(Workstation &ws, const FolderMsgs &f)
{
    if (f.status != FolderMsgs::Status::Salvaged)
        return false;
    ws.ui.error(texts::SaveFolderReadOnly1 + FolderFilePath(ws, f.folder) + texts::SaveFolderReadOnly2);
    return true;
}

// ---- names and paths

QString FolderBaseName(const Workstation &ws, const QString &displayName)
{
    if (displayName == kDeletedFolder)
        return ws.DeletedBase;
    if (displayName == kOutboxFolder)
        return ws.OutboxBase;
    return displayName;
}

std::optional<QString> FolderDisplayName(const Workstation &ws, const QString &fileName)
{
    if (fileName.size() <= kFolderExt.size() || !fileName.endsWith(kFolderExt, Qt::CaseInsensitive))
        return std::nullopt;
    const QString base = fileName.chopped(kFolderExt.size());
    if (!usableAsFileName(base))
        return std::nullopt;
    const QString upper = asciiUpper(base);
    if (upper.startsWith(QLatin1String("_I")))
        return std::nullopt; // read-inboxes are reached through the Message Inbox window
    if (upper.startsWith(QLatin1String("_O"))) {
        if (!ws.OutboxBase.isEmpty() && upper == asciiUpper(ws.OutboxBase))
            return kOutboxFolder;
        return std::nullopt; // another user's
    }
    if (upper.startsWith(QLatin1String("_D"))) {
        if (!ws.DeletedBase.isEmpty() && upper == asciiUpper(ws.DeletedBase))
            return kDeletedFolder;
        return std::nullopt;
    }
    // "Outbox.mbx" and "Deleted.mbx" cannot be opened by their names, which
    // stand for the user's own files.
    if (base == kOutboxFolder || base == kDeletedFolder)
        return std::nullopt;
    return base;
}

QString FolderFilePath(const Workstation &ws, const QString &displayName)
{
    return resolveIn(ws.files, ws.mailboxDir(), FolderBaseName(ws, displayName) + kFolderExt);
}

QString MailboxTextPath(const Workstation &ws, const QString &textFileName)
{
    const QString name = bareFileName(textFileName);
    return name.isEmpty() ? QString() : resolveIn(ws.files, ws.mailboxDir(), name);
}

// ---- texts

QString firstTextLine(const QByteArray &ansiText)
{
    qsizetype end = 0;
    while (end < ansiText.size() && end < kMsgTextPreviewLen && ansiText[end] != '\r' && ansiText[end] != '\n')
        ++end;
    return fromAnsi(ansiText.constData(), end);
}

QString firstTextLine(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && end < kMsgTextPreviewLen && text[end] != QLatin1Char('\r')
           && text[end] != QLatin1Char('\n'))
        ++end;
    return text.left(end);
}

QString ReadMsgPreview(Workstation &ws, const TMsgInfoRec &rec)
{
    const QString name = bareFileName(rec.TextFileName);
    if (name.isEmpty())
        return QString();
    // Read as spelled first: a shown row costs no look before its read, and
    // the mailbox is listed only for a name that is not there as spelled.
    const QString exact = Files::join(ws.mailboxDir(), name);
    FileError err;
    auto line = ws.files.readFirstLine(exact, kMsgTextPreviewLen, &err);
    if (!line && err.code == ENOENT) {
        if (const QString other = MailboxTextPath(ws, name); other != exact)
            line = ws.files.readFirstLine(other, kMsgTextPreviewLen);
    }
    return line ? firstTextLine(*line) : QString();
}

QString LoadMsgText(Workstation &ws, const QString &path)
{
    if (!ws.files.exists(path))
        return QString();
    // One character a byte: the preview's bytes are all that is read.
    const auto bytes = ws.files.readHead(path, kMsgTextPreviewLen);
    if (!bytes) {
        ws.ui.error(quoted(texts::LoadMsgTextOpen1, path, texts::PathEnd));
        return QString();
    }
    return firstTextLine(*bytes);
}

// ---- loading and saving a folder

FolderRead ReadFolder(Workstation &ws, const QString &folder, FolderPreviews previews)
{
    FolderRecords read = readFolderRecords(ws, folder, previews);
    FolderRead out;
    out.status = read.status;
    out.parse = read.parse;
    out.previews = std::move(read.previews);
    out.msgs.reserve(read.recs.size());
    for (size_t i = 0; i < read.recs.size(); ++i)
        out.msgs.push_back(ConvertedMsg{std::move(read.recs[i]), read.inlineTexts.value(qsizetype(i))});
    return out;
}

FolderMsgs LoadFolder(Workstation &ws, const QString &folder, FolderPreviews previews)
{
    FolderMsgs f;
    f.folder = folder;
    if (folder.isEmpty())
        return f;
    FolderRecords read = readFolderRecords(ws, folder, previews);
    switch (read.status) {
    case FolderRead::Status::Unavailable:
        f.status = FolderMsgs::Status::Unavailable;
        return f;
    case FolderRead::Status::Invalid:
        f.status = FolderMsgs::Status::Unreadable;
        return f;
    case FolderRead::Status::Read:
        break;
    }
    // Records read around a damage would rewrite the file without what
    // could not be read (an older client's record among them).
    f.status = read.parse == FolderParse::Salvaged ? FolderMsgs::Status::Salvaged : FolderMsgs::Status::Loaded;
    f.MsgTexts = std::move(read.previews);
    if (read.parse == FolderParse::Converted) {
        std::vector<ConvertedMsg> msgs;
        msgs.reserve(read.recs.size());
        for (size_t i = 0; i < read.recs.size(); ++i)
            msgs.push_back(ConvertedMsg{read.recs[i], read.inlineTexts.value(qsizetype(i))});
        f.Msgs = std::move(read.recs);
        rewriteConverted(ws, FolderFilePath(ws, folder), msgs, f);
    } else {
        f.Msgs = std::move(read.recs);
    }
    sortNewestFirst(f);
    return f;
}

FolderLoadResult LoadFolderMsgs(Workstation &ws, FolderMsgs &shown, FolderPreviews previews)
{
    shown = FolderMsgs(); // let go first: a big folder is not held twice
    shown = LoadFolder(ws, ws.settings.LastFolder, previews);
    switch (shown.status) {
    case FolderMsgs::Status::NoFolder:
        return FolderLoadResult{false};
    case FolderMsgs::Status::Unavailable:
        return {};
    case FolderMsgs::Status::Unreadable:
        ws.settings.LastFolder.clear();
        break;
    case FolderMsgs::Status::Loaded:
    case FolderMsgs::Status::Salvaged:
        break;
    }
    return FolderLoadResult{!shown.Msgs.empty()};
}

bool SaveFolderMsgs(Workstation &ws, FolderMsgs &f)
{
    if (f.folder.isEmpty())
        return false;
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.plain(texts::NoSavedFolder);
        return false;
    }
    if (refusedAsReadOnly(ws, f))
        return false;
    if (!f.writable())
        return false;
    const QString path = FolderFilePath(ws, f.folder);
    if (!usableAsFileName(FolderBaseName(ws, f.folder))) {
        ws.ui.plain(quoted(texts::SaveFolderWrite1, path, texts::PathEndNotSaved));
        return false;
    }

    const QString dir = ws.mailboxDir();
    QStringList created;
    std::vector<size_t> given;
    QByteArray bytes;
    bytes.reserve(qsizetype(f.Msgs.size()) * kMsgInfoRecSize);
    for (size_t i = 0; i < f.Msgs.size(); ++i) {
        TMsgInfoRec &r = f.Msgs[i];
        if (r.TextFileName.isEmpty()) {
            const NewTextFile t =
                CreateNewTextFile(ws.random, ws.files, dir, toAnsi(f.MsgTexts.value(qsizetype(i))));
            if (t.ok) {
                r.TextFileName = t.name;
                created.append(t.path);
                given.push_back(i);
            } else {
                ws.ui.plain(quoted(texts::SaveFolderText1, t.path, texts::PathEndNotSaved));
            }
        }
        bytes += encodeMsgInfoRec(r);
    }

    if (!ws.files.writeWhole(path, bytes)) {
        // The records on disk still have no text files: neither may memory.
        removeAll(ws, created);
        for (const size_t i : given)
            f.Msgs[i].TextFileName.clear();
        ws.ui.plain(quoted(texts::SaveFolderWrite1, path, texts::PathEndNotSaved));
        return false;
    }
    for (TMsgInfoRec &r : f.Msgs)
        r.Version = kRecVersion;
    return true;
}

int FindFolderMsg(const FolderMsgs &f, const TMsgInfoRec &rec)
{
    const QString text = bareFileName(rec.TextFileName);
    for (size_t i = 0; i < f.Msgs.size(); ++i) {
        const TMsgInfoRec &r = f.Msgs[i];
        if (text.isEmpty() ? fittedMsgInfoRec(r) == fittedMsgInfoRec(rec) : bareFileName(r.TextFileName) == text)
            return int(i);
    }
    return -1;
}

bool RemoveMsg(Workstation &ws, FolderMsgs &f, int index)
{
    if (index < 0 || size_t(index) >= f.Msgs.size())
        return false;
    const TMsgInfoRec removed = f.Msgs[size_t(index)];
    const bool hasText = index < f.MsgTexts.size();
    const QString removedText = f.MsgTexts.value(index);
    f.Msgs.erase(f.Msgs.begin() + index);
    if (hasText)
        f.MsgTexts.removeAt(index);
    if (SaveFolderMsgs(ws, f))
        return true;
    // Not written: the list goes on showing what the folder file holds.
    f.Msgs.insert(f.Msgs.begin() + index, removed);
    if (hasText)
        f.MsgTexts.insert(index, removedText);
    return false;
}

FolderAppend AppendToFolder(Workstation &ws, const QString &folder, const TMsgInfoRec &rec)
{
    FolderAppend out;
    const QString base = FolderBaseName(ws, folder);
    out.path = resolveIn(ws.files, ws.mailboxDir(), base + kFolderExt);
    if (!usableAsFileName(base)) {
        out.status = FolderAppend::Unreadable;
        return out;
    }
    const AppendBase target = readForAppend(ws, out.path);
    if (target.status == AppendBase::Unreadable) {
        out.status = FolderAppend::Unreadable;
        return out;
    }
    if (target.status == AppendBase::TextFailed)
        return out;
    ws.files.mkpath(ws.mailboxDir());
    // Written whole: a failed write leaves the old folder, never half a record.
    if (!ws.files.writeWhole(out.path, target.bytes + encodeMsgInfoRec(rec))) {
        removeAll(ws, target.created);
        return out;
    }
    out.status = FolderAppend::Written;
    return out;
}

bool FolderTakesRecords(Workstation &ws, const QString &folder)
{
    if (!usableAsFileName(FolderBaseName(ws, folder)))
        return false;
    const QString path = FolderFilePath(ws, folder);
    return !ws.files.exists(path) || ws.files.readAll(path).has_value();
}

bool WriteMsgToFolder(Workstation &ws, const QString &baseName, const FolderMsgs &from, int index)
{
    if (baseName.isEmpty()) {
        ws.ui.error(texts::WriteMsgNoFolder);
        return false;
    }
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.error(texts::WriteMsgNoLocalDir);
        return false;
    }
    if (index < 0 || size_t(index) >= from.Msgs.size())
        return false;

    TMsgInfoRec copy = from.Msgs[size_t(index)];
    copy.TextFileName = bareFileName(copy.TextFileName);
    const FolderAppend a = AppendToFolder(ws, baseName, copy);
    switch (a.status) {
    case FolderAppend::Written:
        return true;
    case FolderAppend::Unreadable:
        if (usableAsFileName(FolderBaseName(ws, baseName))) {
            ws.ui.error(quoted(texts::WriteMsgOpen1, a.path, texts::PathEnd));
            return false;
        }
        break;
    case FolderAppend::WriteFailed:
        break;
    }
    ws.ui.error(quoted(texts::WriteMsgWrite1, a.path, texts::PathEndNotSaved));
    return false;
}

bool HoldsQueueMsg(Workstation &ws, const TMsgInfoRec &record, const TMsgInfoRec &queueMsg,
                   const QByteArray &queueText)
{
    // Text file names are drawn at random and come round again over the
    // years: a name alone could take a new message for an old one (which
    // would then never be filed), so the record must be the same message too.
    if (!sameMessage(record, queueMsg))
        return false;
    const QString queueName = bareFileName(queueMsg.TextFileName);
    const QString name = bareFileName(record.TextFileName);
    if (sameFileName(name, queueName))
        return true;
    // A copy that could not take the queue's name (or a message without a
    // text file) is known by its text.
    const QString path = MailboxTextPath(ws, name);
    if (path.isEmpty())
        return queueText.isEmpty();
    const auto bytes = ws.files.isFile(path) ? ws.files.readAll(path) : std::nullopt;
    return bytes && *bytes == queueText;
}

bool FolderHoldsQueueMsg(Workstation &ws, const QString &folder, const TMsgInfoRec &queueMsg,
                         const QByteArray &queueText)
{
    if (!dirIsSet(ws.LocalDir) || !usableAsFileName(FolderBaseName(ws, folder)))
        return false;
    const QString path = FolderFilePath(ws, folder);
    const auto bytes = ws.files.isFile(path) ? ws.files.readAll(path) : std::nullopt;
    if (!bytes)
        return false;
    for (const ConvertedMsg &m : parseFolderFile(*bytes).msgs)
        if (HoldsQueueMsg(ws, m.rec, queueMsg, queueText))
            return true;
    return false;
}

bool WriteToInbox(Workstation &ws, const TMsgInfoRec &queueMsg, const QString &inlineText)
{
    const QString mailbox = ws.mailboxDir();
    const QString path = resolveIn(ws.files, mailbox, kInboxFolder + kFolderExt);
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.plain(quoted(texts::InboxWrite1, path, texts::PathEndNotSaved));
        return false;
    }

    TMsgInfoRec rec = fittedMsgInfoRec(queueMsg);
    rec.TextFileName.clear();

    QByteArray text;
    const QString queueName = bareFileName(queueMsg.TextFileName);
    const QString queueText = queueName.isEmpty() ? QString() : resolveIn(ws.files, ws.queueDir(), queueName);
    if (!queueText.isEmpty() && ws.files.exists(queueText)) {
        // As much as the read window shows; a link or special file gives none.
        if (const auto t = ws.files.readHead(queueText, kMaxMsgTextBytes))
            text = *t;
    } else if (!inlineText.isEmpty()) {
        text = toAnsi(inlineText);
    }

    // The poll meets a waiting message many times: it is copied once, known
    // by its text file, never by its content (two messages from one sender
    // in one second are two).
    const auto held = [&](const TMsgInfoRec &r) { return HoldsQueueMsg(ws, r, queueMsg, text); };
    const AppendBase target = readForAppend(ws, path, held);
    if (target.status == AppendBase::Duplicate)
        return true;
    if (target.status == AppendBase::Unreadable) {
        ws.ui.error(quoted(texts::InboxOpen1, path, texts::PathEnd));
        return false;
    }
    if (target.status == AppendBase::TextFailed) {
        ws.ui.plain(quoted(texts::InboxWrite1, path, texts::PathEndNotSaved));
        return false;
    }

    // The copy's text file takes the queue's name where it is free, so the
    // copy names the message it was made from.
    QStringList created = target.created;
    NewTextFile t;
    if (deletableTextFile(queueName) && usableAsFileName(queueName)) {
        t.name = queueName;
        t.path = Files::join(mailbox, queueName);
        const PublishResult r = ws.files.createExclusive(t.path, text, &t.error);
        t.ok = r == PublishResult::Published;
        if (r == PublishResult::Exists)
            t = CreateNewTextFile(ws.random, ws.files, mailbox, text);
    } else {
        t = CreateNewTextFile(ws.random, ws.files, mailbox, text);
    }
    if (t.ok) {
        rec.TextFileName = t.name;
        created.append(t.path);
    } else {
        ws.ui.plain(quoted(texts::InboxText1, t.path, texts::PathEndNotSaved));
    }

    if (!ws.files.writeWhole(path, target.bytes + encodeMsgInfoRec(rec))) {
        removeAll(ws, created);
        ws.ui.plain(quoted(texts::InboxWrite1, path, texts::PathEndNotSaved));
        return false;
    }
    return true;
}

bool ClearOutBox(Workstation &ws)
{
    if (!ws.ui.askYesNo(MsgKind::Warning, texts::ClearOutboxQuestion))
        return false;
    const QString path = FolderFilePath(ws, kOutboxFolder);
    if (!usableAsFileName(ws.OutboxBase)) {
        ws.ui.error(quoted(texts::ClearOutboxOpen1, path, texts::PathEnd));
        return false;
    }
    if (!ws.files.exists(path))
        return true;
    const auto bytes = ws.files.readAll(path);
    if (!bytes) {
        ws.ui.error(quoted(texts::ClearOutboxOpen1, path, texts::PathEnd));
        return false;
    }
    // Text file names are reduced to bare names, so a stored path never
    // reaches outside the mailbox directory.
    DirNames names(ws.files, ws.mailboxDir());
    for (const ConvertedMsg &m : parseFolderFile(*bytes).msgs) {
        if (m.rec.TextFileName.isEmpty())
            continue;
        const QString p = names.path(m.rec.TextFileName);
        if (deletableTextFile(p) && ws.files.isFile(p))
            ws.files.remove(p);
    }
    return ws.files.remove(path) || !ws.files.exists(path);
}

bool DeleteFolderMsg(Workstation &ws, FolderMsgs &f, int index, bool msgSaved)
{
    if (index < 0 || size_t(index) >= f.Msgs.size() || f.folder.isEmpty())
        return false;
    if (refusedAsReadOnly(ws, f)) // before a Deleted copy is made of it
        return false;
    if (ws.settings.UseDeletedBox && !msgSaved && f.folder != kDeletedFolder) {
        // The text file goes with the Deleted copy; without that copy the
        // message stays where it is.
        if (!WriteMsgToFolder(ws, ws.DeletedBase, f, index))
            return false;
        return RemoveMsg(ws, f, index);
    }
    const QString textPath = MailboxTextPath(ws, f.Msgs[size_t(index)].TextFileName);
    // The record first: a text file is only deleted once nothing names it.
    if (!RemoveMsg(ws, f, index))
        return false;
    if (deletableTextFile(textPath) && ws.files.isFile(textPath))
        ws.files.remove(textPath);
    return true;
}

// ---- the folder list

QStringList ScanFolders(Workstation &ws, const ImportOffer &offerImports)
{
    QStringList folderNames;
    if (!dirIsSet(ws.LocalDir))
        return folderNames;
    const QString dir = ws.mailboxDir();
    // One pass for both: a mailbox holds a text file for every message.
    std::vector<DirListing> found = ws.files.listEach(dir, {QStringLiteral("*.exp"), QStringLiteral("*.mbx")});
    const QStringList exports = found[0].names;
    if (offerImports && !exports.isEmpty()) {
        offerImports(exports);
        found[1] = ws.files.list(dir, QStringLiteral("*.mbx")); // with the folders the imports made
    }
    const DirListing &listing = found[1];
    ReportUndecodableNames(ws, dir, listing.undecodable);
    for (const QString &file : listing.names) {
        const auto name = FolderDisplayName(ws, file);
        // A file server that ignores case can still hold _oANN and _OANN.
        if (name && !folderNames.contains(*name))
            folderNames.append(*name);
    }
    return folderNames;
}

void SortFolders(QStringList &folderNames)
{
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(size_t(folderNames.size()));
    for (const QString &n : folderNames)
        keyed.emplace_back(toAnsi(n), n);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    folderNames.clear();
    for (auto &k : keyed)
        folderNames.append(std::move(k.second));
}

FolderRefresh RefreshFolders(Workstation &ws, FolderMsgs &shown, const ImportOffer &offerImports,
                             FolderPreviews previews)
{
    FolderRefresh out;
    out.names = ScanFolders(ws, offerImports);
    SortFolders(out.names);
    if (ws.settings.LastFolder.isEmpty()) {
        if (!out.names.isEmpty()) {
            out.selected = 0;
            ws.settings.LastFolder = out.names.first();
        }
    } else {
        out.selected = int(out.names.indexOf(ws.settings.LastFolder));
    }
    out.load = LoadFolderMsgs(ws, shown, previews);
    return out;
}

// ---- order

std::vector<int> NewestFirstOrder(const std::vector<QByteArray> &sentAt)
{
    std::vector<TimeKey> keys(sentAt.size());
    bool fits = true;
    for (size_t i = 0; i < sentAt.size() && fits; ++i) {
        fits = sentAt[i].size() <= qsizetype(sizeof keys[i].bytes);
        if (fits)
            std::memcpy(keys[i].bytes, sentAt[i].constData(), size_t(sentAt[i].size()));
        keys[i].len = quint8(std::min<qsizetype>(sentAt[i].size(), 255));
        keys[i].index = int(i);
    }
    if (fits)
        return newestFirst(keys);
    std::vector<int> order(sentAt.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sentAt[size_t(b)] < sentAt[size_t(a)]; });
    return order;
}

} // namespace nv
