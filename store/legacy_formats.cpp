/*
 * Reads folder, Outbox and queue files written in older record layouts (tags "2.6", "2.5.0" or
 * "2.1.0", and the two untagged layouts read by folder20 and folder15) and turns them into current
 * TMsgInfoRec values. A folder file is classified by its first record that is not a whole "2.8"
 * record: that record's tag picks a converter, and convertFolderFrom falls through to each older
 * layout until one reads the whole file. parseFolderFile ties this together and, when no layout
 * fits, salvages the whole current records. CurrentFolderDecoder reads a current file in pieces,
 * holding a partial record between feed calls; finish comes last. Queue info files hold one
 * record, read by readQueueBytes, which chooses the layout by tag and size.
 */
#include "store/legacy_formats.h"

#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"
#include "store/short_string.h"
#include "store/store_texts.h"

#include <algorithm>
#include <cstring>

namespace nv {

namespace texts = store_texts;

namespace {

// A tag is read before the layout is known: every tagged layout keeps it
// where the current one does.
constexpr auto kTagField = fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version);
// The tag sits at the same offset and width in the 2.6 and 2.5 layouts as in the current one, so
// leadingTag reads any tagged record before its layout is known; a layout that moved it would fail
// to compile.
static_assert(fieldOf(kMsgInfoRec26Layout, &TMsgInfoRec26::Version).offset == kTagField.offset
              && fieldOf(kMsgInfoRec26Layout, &TMsgInfoRec26::Version).size == kTagField.size);
static_assert(fieldOf(kMsgInfoRec25Layout, &TMsgInfoRec25::Version).offset == kTagField.offset
              && fieldOf(kMsgInfoRec25Layout, &TMsgInfoRec25::Version).size == kTagField.size);

// Both tags are read with the 2.5 layout.
bool isTag25(const QByteArray &tag) { return tag == "2.5.0" || tag == "2.1.0"; }

// The untagged layouts begin with the sender's name, so any bytes "look"
// like one of them. Their writers never stored a length byte above the
// field's width; a record that has one is not of that layout.
bool plausible20(const char *p) { return lengthBytesFit(kMsgInfoRec20Layout, p); }
bool plausible15(const char *p) { return lengthBytesFit(kMsgInfoRec15Layout, p); }

// Fills only the fields every layout has; Receipt starts off because most older layouts have no
// such field, and the 2.6 readers set it from the record.
TMsgInfoRec headOf(const QString &from, const QString &to, const QString &sentAt, qint32 urgent)
{
    TMsgInfoRec r;
    r.FromUser = from;
    r.ToUser = to;
    r.SentAt = sentAt;
    r.Urgent = urgent;
    r.Receipt = kOptionOff;
    return r;
}

// ---- folder converters, one per layout, on the whole file

std::optional<std::vector<ConvertedMsg>> folder26(const QByteArray &bytes)
{
    // A size that is not a whole number of 2.6 records rules this layout out, and the empty
    // optional lets convertFolderFrom try the next older one; an empty file reads as zero records.
    if (bytes.size() % kMsgInfoRec26Size != 0)
        return std::nullopt;
    std::vector<ConvertedMsg> out;
    out.reserve(size_t(bytes.size() / kMsgInfoRec26Size));
    for (qsizetype off = 0; off < bytes.size(); off += kMsgInfoRec26Size) {
        const TMsgInfoRec26 o = decodeMsgInfoRec26(bytes.constData() + off);
        ConvertedMsg m;
        m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
        m.rec.Version = o.Version;
        m.rec.Receipt = o.Receipt;
        // Only the bare name is kept, as everywhere a stored TextFileName is read.
        m.rec.TextFileName = bareFileName(o.TextFileName);
        // Turns a '^'-separated list with '$' marks into a ';'-separated one, unless it already
        // holds ';'.
        m.rec.ToNames = UnpackNames(o.ToNames);
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<std::vector<ConvertedMsg>> folder25(const QByteArray &bytes)
{
    if (bytes.size() % kMsgInfoRec25Size != 0)
        return std::nullopt;
    std::vector<ConvertedMsg> out;
    out.reserve(size_t(bytes.size() / kMsgInfoRec25Size));
    for (qsizetype off = 0; off < bytes.size(); off += kMsgInfoRec25Size) {
        const TMsgInfoRec25 o = decodeMsgInfoRec25(bytes.constData() + off);
        ConvertedMsg m;
        m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
        m.rec.Version = o.Version;
        m.rec.TextFileName = bareFileName(o.TextFileName);
        m.rec.ToNames = UnpackNames(o.ToNames);
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<std::vector<ConvertedMsg>> folder20(const QByteArray &bytes)
{
    if (bytes.size() % kMsgInfoRec20Size != 0)
        return std::nullopt;
    std::vector<ConvertedMsg> out;
    out.reserve(size_t(bytes.size() / kMsgInfoRec20Size));
    for (qsizetype off = 0; off < bytes.size(); off += kMsgInfoRec20Size) {
        const char *p = bytes.constData() + off;
        // One record with an impossible length byte rejects the whole layout, so convertFolderFrom
        // goes on to the 1.5 reader.
        if (!plausible20(p))
            return std::nullopt;
        const TMsgInfoRec20 o = decodeMsgInfoRec20(p);
        ConvertedMsg m;
        m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
        m.rec.Version = kTag20;
        // This layout has no list field: the recipient field stands for the list as well.
        m.rec.ToNames = UnpackNames(o.ToUser);
        // The record kept its text inside in two parts; they are joined into one inlineText.
        m.inlineText = o.Text1 + o.Text2;
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<std::vector<ConvertedMsg>> folder15(const QByteArray &bytes)
{
    if (bytes.size() % kMsgInfoRec15Size != 0)
        return std::nullopt;
    std::vector<ConvertedMsg> out;
    out.reserve(size_t(bytes.size() / kMsgInfoRec15Size));
    for (qsizetype off = 0; off < bytes.size(); off += kMsgInfoRec15Size) {
        const char *p = bytes.constData() + off;
        if (!plausible15(p))
            return std::nullopt;
        const TMsgInfoRec15 o = decodeMsgInfoRec15(p);
        ConvertedMsg m;
        m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
        m.rec.Version = kTag15;
        m.rec.ToNames = UnpackNames(o.ToUser);
        m.inlineText = o.Text;
        out.push_back(std::move(m));
    }
    return out;
}

TMsgInfoRec currentRecord(const char *p)
{
    TMsgInfoRec r = decodeMsgInfoRec(p);
    r.TextFileName = bareFileName(r.TextFileName);
    return r;
}

// Offset of the first record that is not a whole "2.8" record; -1 when
// every record is one.
qsizetype firstOlderRecord(const QByteArray &bytes)
{
    // Stops at the first record that is cut short or not tagged "2.8"; for two current records
    // followed by 10 bytes it returns 2 * kMsgInfoRecSize, and for an empty file -1.
    for (qsizetype off = 0; off < bytes.size(); off += kMsgInfoRecSize) {
        if (off + kMsgInfoRecSize > bytes.size() || leadingTag(bytes, off) != "2.8")
            return off;
    }
    return -1;
}

FolderLayout converterForTag(const QByteArray &tag)
{
    if (tag == "2.6")
        return FolderLayout::V26;
    if (isTag25(tag))
        return FolderLayout::V25;
    // Any other tag, including the sender-name bytes at that place in an untagged record, starts
    // at the 2.0 reader, which falls through to 1.5.
    return FolderLayout::V20;
}

OldFolderLoad loadOldFolder(Workstation &ws, const QString &path, FolderLayout from, const QString &openMessage)
{
    OldFolderLoad out;
    const auto bytes = ws.files.readAll(path);
    if (!bytes) {
        ws.ui.error(openMessage);
        out.status = OldFolderLoad::OpenFailed;
        return out;
    }
    FolderLayout used = from;
    // used reports the layout that actually read the file, which can be older than from after
    // fall-through.
    auto msgs = convertFolderFrom(from, *bytes, &used);
    if (!msgs) {
        ws.ui.plain(texts::OldFolderInvalid);
        out.status = OldFolderLoad::Invalid;
        return out;
    }
    out.status = OldFolderLoad::Loaded;
    out.layout = used;
    out.msgs = std::move(*msgs);
    return out;
}

void loadOldOutbox(Workstation &ws, const QString &path, FolderLayout layout, std::vector<TMsgInfoRec> &outboxRecs,
                   const QString &openMessage, const QString &unreadableMessage)
{
    // Cleared first so that after a failure the caller holds no records rather than earlier ones.
    outboxRecs.clear();
    const auto bytes = ws.files.readAll(path);
    if (!bytes) {
        ws.ui.error(openMessage);
        return;
    }
    auto recs = convertOldOutbox(layout, *bytes);
    if (!recs) {
        ws.ui.error(unreadableMessage);
        return;
    }
    outboxRecs = std::move(*recs);
}

// ---- queue readers, one record each

QueueMsg queue26(const char *p, QueueReader who)
{
    const TMsgInfoRec26 o = decodeMsgInfoRec26(p);
    QueueMsg m;
    m.layout = QueueLayout::V26;
    m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
    m.rec.Version = o.Version;
    // The window sends no receipt for an older message; the poll keeps it.
    m.rec.Receipt = who == QueueReader::Poll ? o.Receipt : kOptionOff;
    m.rec.TextFileName = bareFileName(o.TextFileName);
    // The list is kept as stored here, unlike folder26, which unpacks it.
    m.rec.ToNames = o.ToNames;
    return m;
}

QueueMsg queue25(const char *p)
{
    const TMsgInfoRec25 o = decodeMsgInfoRec25(p);
    QueueMsg m;
    m.layout = QueueLayout::V25;
    m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
    m.rec.Version = o.Version;
    m.rec.TextFileName = bareFileName(o.TextFileName);
    m.rec.ToNames = o.ToNames;
    return m;
}

QueueMsg queue20(const char *p, QueueReader who)
{
    const TMsgInfoRec20 o = decodeMsgInfoRec20(p);
    QueueMsg m;
    m.layout = QueueLayout::V20;
    m.rec = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
    m.rec.Version = kTag20;
    // The window gets the name in the packed form with "^$" appended, the poll a list ended by
    // ';'; for "ann" that is "ann^$" and "ann;".
    m.rec.ToNames = who == QueueReader::Window ? o.ToUser + QStringLiteral("^$") : o.ToUser + QLatin1Char(';');
    m.InlineText1 = o.Text1;
    m.InlineText2 = o.Text2;
    return m;
}

} // namespace

// ---- records

TMsgInfoRec26 decodeMsgInfoRec26(const char *p) { return decodeRecord(kMsgInfoRec26Layout, p); }
TMsgInfoRec25 decodeMsgInfoRec25(const char *p) { return decodeRecord(kMsgInfoRec25Layout, p); }
TMsgInfoRec20 decodeMsgInfoRec20(const char *p) { return decodeRecord(kMsgInfoRec20Layout, p); }
TMsgInfoRec15 decodeMsgInfoRec15(const char *p) { return decodeRecord(kMsgInfoRec15Layout, p); }

QByteArray leadingTag(const QByteArray &bytes, qsizetype offset)
{
    // The tag as raw bytes of its short string, compared by callers with byte literals such as
    // "2.8".
    return readShortStringBytes(bytes.constData(), bytes.size(), offset + kTagField.offset, kTagField.width());
}

QString UnpackNames(const QString &list)
{
    // "ann^bob$" gives "ann;bob": '$' is dropped and '^' becomes ';'.
    if (list.contains(QLatin1Char(';')))
        return list;
    QString out;
    out.reserve(list.size());
    for (const QChar c : list) {
        if (c == QLatin1Char('$'))
            continue;
        out.append(c == QLatin1Char('^') ? QLatin1Char(';') : c);
    }
    return out;
}

// ---- folder files

FolderLayout folderConverterFor(const QByteArray &bytes)
{
    const qsizetype at = firstOlderRecord(bytes);
    // A file whose records are all whole "2.8" ones is Current; otherwise the tag of the first
    // other record picks the starting converter.
    return at < 0 ? FolderLayout::Current : converterForTag(leadingTag(bytes, at));
}

std::optional<std::vector<ConvertedMsg>> convertFolderFrom(FolderLayout from, const QByteArray &bytes,
                                                           FolderLayout *used)
{
    switch (from) {
    case FolderLayout::Current:
        // A current file is not converted here; parseFolderFile decodes it directly.
        return std::nullopt;
    case FolderLayout::V26:
        if (auto r = folder26(bytes)) {
            if (used)
                *used = FolderLayout::V26;
            return r;
        }
        // Each failed layout falls through to the next older one: 2.6, 2.5, 2.0, 1.5, so a file
        // tagged "2.6" that does not fit may still be read as 1.5.
        [[fallthrough]];
    case FolderLayout::V25:
        if (auto r = folder25(bytes)) {
            if (used)
                *used = FolderLayout::V25;
            return r;
        }
        [[fallthrough]];
    case FolderLayout::V20:
        if (auto r = folder20(bytes)) {
            if (used)
                *used = FolderLayout::V20;
            return r;
        }
        [[fallthrough]];
    case FolderLayout::V15:
        if (auto r = folder15(bytes)) {
            if (used)
                *used = FolderLayout::V15;
            return r;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

FolderParse parseFolderFile(const QByteArray &bytes)
{
    FolderParse out;
    const qsizetype older = firstOlderRecord(bytes);
    if (older < 0) {
        CurrentFolderDecoder current;
        current.reserveFor(bytes.size());
        current.feed(bytes);
        // Every record here is whole and tagged as take requires, so finish returns them all; an
        // empty file gives no records.
        std::vector<TMsgInfoRec> recs = current.finish().value_or(std::vector<TMsgInfoRec>());
        out.status = FolderParse::Current;
        out.msgs.reserve(recs.size());
        for (TMsgInfoRec &r : recs)
            out.msgs.push_back(ConvertedMsg{std::move(r), QString()});
        return out;
    }

    FolderLayout used = FolderLayout::Current;
    if (auto msgs = convertFolderFrom(converterForTag(leadingTag(bytes, older)), bytes, &used)) {
        out.status = FolderParse::Converted;
        out.layout = used;
        out.msgs = std::move(*msgs);
        return out;
    }

    // No layout reads it: a folder cut short in the middle of a record, or
    // with a damaged record. Keep the whole records that are intact.
    for (qsizetype off = 0; off + kMsgInfoRecSize <= bytes.size(); off += kMsgInfoRecSize) {
        // Only record-aligned slots tagged "2.8" are kept; any other slot and a trailing partial
        // record are dropped, and a file with none left is Invalid.
        if (leadingTag(bytes, off) == "2.8")
            out.msgs.push_back(ConvertedMsg{currentRecord(bytes.constData() + off), QString()});
    }
    out.status = out.msgs.empty() ? FolderParse::Invalid : FolderParse::Salvaged;
    return out;
}

void CurrentFolderDecoder::reserveFor(qint64 fileBytes)
{
    // A negative size is taken as 0; only whole records are counted.
    m_recs.reserve(size_t(std::max<qint64>(fileBytes, 0) / kMsgInfoRecSize));
}

bool CurrentFolderDecoder::take(const char *record)
{
    // What firstOlderRecord asks of every record.
    if (!shortStringIs(record, kTagField.offset, kTagField.width(), kRecVersionTag)) {
        // After one record without the current tag the decoder stops for good: its records are
        // dropped, later feeds take nothing and finish returns nothing.
        m_current = false;
        m_recs = {};
        return false;
    }
    TMsgInfoRec r = m_decoder.decode(record);
    r.TextFileName = bareFileName(r.TextFileName);
    m_recs.push_back(std::move(r));
    return true;
}

bool CurrentFolderDecoder::feed(QByteArrayView piece)
{
    const char *p = piece.data();
    qsizetype left = piece.size();
    // A record split across pieces is completed first from the front of this one: with a record
    // size R, m_partLen R-10 and a 30-byte piece, 10 bytes finish the record and 20 are left for
    // the loop.
    if (m_partLen > 0 && m_current) {
        const qsizetype n = std::min<qsizetype>(left, kMsgInfoRecSize - m_partLen);
        std::memcpy(m_part + m_partLen, p, size_t(n));
        m_partLen += n;
        p += n;
        left -= n;
        // The piece was too short to finish the record; it waits for the next feed.
        if (m_partLen < kMsgInfoRecSize)
            return true;
        m_partLen = 0;
        take(m_part);
    }
    for (; m_current && left >= kMsgInfoRecSize; p += kMsgInfoRecSize, left -= kMsgInfoRecSize)
        take(p);
    // A tail shorter than a record is held in m_part until the next feed.
    if (m_current && left > 0) {
        std::memcpy(m_part, p, size_t(left));
        m_partLen = left;
    }
    return m_current;
}

std::optional<std::vector<TMsgInfoRec>> CurrentFolderDecoder::finish()
{
    // A partial record at the end means a file cut short, which is not a current folder.
    if (!m_current || m_partLen > 0)
        return std::nullopt;
    // The records are moved out, so finish gives them only once.
    return std::move(m_recs);
}

// Each wrapper differs only in its starting layout and open-failure text; the file may still be
// read by an older layout.
OldFolderLoad LoadOldFolder26(Workstation &ws, const QString &path)
{
    return loadOldFolder(ws, path, FolderLayout::V26, texts::OldFolder26Open);
}

OldFolderLoad LoadOldFolder25(Workstation &ws, const QString &path)
{
    return loadOldFolder(ws, path, FolderLayout::V25, texts::OldFolder25Open);
}

OldFolderLoad LoadOldFolder20(Workstation &ws, const QString &path)
{
    return loadOldFolder(ws, path, FolderLayout::V20, texts::OldFolder20Open);
}

OldFolderLoad LoadOldFolder15(Workstation &ws, const QString &path)
{
    return loadOldFolder(ws, path, FolderLayout::V15, texts::OldFolder15Open);
}

// ---- Outbox files

std::optional<std::vector<TMsgInfoRec>> convertOldOutbox(FolderLayout layout, const QByteArray &bytes)
{
    // Only the 2.6 and 2.5 layouts have an Outbox reader; any other layout gives nothing.
    int size = 0;
    if (layout == FolderLayout::V26)
        size = kMsgInfoRec26Size;
    else if (layout == FolderLayout::V25)
        size = kMsgInfoRec25Size;
    else
        return std::nullopt;
    if (bytes.size() % size != 0)
        return std::nullopt;

    std::vector<TMsgInfoRec> out;
    out.reserve(size_t(bytes.size() / size));
    for (qsizetype off = 0; off < bytes.size(); off += size) {
        const QByteArray tag = leadingTag(bytes, off);
        const char *p = bytes.constData() + off;
        TMsgInfoRec r;
        if (layout == FolderLayout::V26) {
            // Unlike the folder converters, every record must carry its layout's tag; one record
            // with another tag rejects the whole file.
            if (tag != "2.6")
                return std::nullopt;
            const TMsgInfoRec26 o = decodeMsgInfoRec26(p);
            r = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
            r.Receipt = o.Receipt;
            r.TextFileName = bareFileName(o.TextFileName);
            r.ToNames = o.ToNames;
        } else {
            if (!isTag25(tag))
                return std::nullopt;
            const TMsgInfoRec25 o = decodeMsgInfoRec25(p);
            r = headOf(o.FromUser, o.ToUser, o.SentAt, o.Urgent);
            r.TextFileName = bareFileName(o.TextFileName);
            r.ToNames = o.ToNames;
        }
        // The converted records carry the current tag.
        r.Version = kRecVersion;
        out.push_back(std::move(r));
    }
    return out;
}

// Both Outbox wrappers differ only in layout and message texts; outboxRecs is left empty after a
// failure.
void LoadOldOutbox26(Workstation &ws, const QString &path, std::vector<TMsgInfoRec> &outboxRecs)
{
    loadOldOutbox(ws, path, FolderLayout::V26, outboxRecs, texts::OldOutbox26Open, texts::OldOutbox26Unreadable);
}

void LoadOldOutbox25(Workstation &ws, const QString &path, std::vector<TMsgInfoRec> &outboxRecs)
{
    loadOldOutbox(ws, path, FolderLayout::V25, outboxRecs, texts::OldOutbox25Open, texts::OldOutbox25Unreadable);
}

// ---- queue info files

std::optional<QueueMsg> convertQueueFrom(QueueLayout from, const QByteArray &bytes, QueueReader who)
{
    // A current record cut short fits no layout: whatever an older reader
    // made of it would be wrong.
    if (leadingTag(bytes) == "2.8")
        return std::nullopt;

    const QByteArray tag = leadingTag(bytes);
    QueueLayout layout = from;
    // Steps from newer to older layouts: a buffer too short for a 2.6 record, or tagged otherwise,
    // goes to the 2.5 check, which needs enough bytes and a 2.5 tag; 2.0 is last and needs
    // plausible length bytes, else nothing is read.
    for (;;) {
        switch (layout) {
        case QueueLayout::Current:
            return std::nullopt;
        case QueueLayout::V26:
            if (bytes.size() < kMsgInfoRec26Size) {
                layout = QueueLayout::V25;
            } else if (tag == "2.6") {
                return queue26(bytes.constData(), who);
            } else {
                layout = isTag25(tag) ? QueueLayout::V25 : QueueLayout::V20;
            }
            break;
        case QueueLayout::V25:
            if (bytes.size() >= kMsgInfoRec25Size && isTag25(tag))
                return queue25(bytes.constData());
            layout = QueueLayout::V20;
            break;
        case QueueLayout::V20:
            if (bytes.size() >= kMsgInfoRec20Size && plausible20(bytes.constData()))
                return queue20(bytes.constData(), who);
            return std::nullopt;
        }
    }
}

std::optional<QueueMsg> readQueueBytes(const QByteArray &bytes, QueueReader who)
{
    const QByteArray tag = leadingTag(bytes);
    // A buffer long enough for a current record and tagged "2.8" is read directly; any other
    // starts at the layout its tag names.
    if (bytes.size() >= kMsgInfoRecSize) {
        if (tag == "2.8") {
            QueueMsg m;
            m.layout = QueueLayout::Current;
            m.rec = currentRecord(bytes.constData());
            return m;
        }
        if (tag == "2.6")
            return convertQueueFrom(QueueLayout::V26, bytes, who);
        if (isTag25(tag))
            return convertQueueFrom(QueueLayout::V25, bytes, who);
        return convertQueueFrom(QueueLayout::V20, bytes, who);
    }
    // Shorter than a current record: the "2.6" reader first.
    return convertQueueFrom(QueueLayout::V26, bytes, who);
}

} // namespace nv
