/*
 * Encodes and decodes the 932-byte message record through its shared layout, and tells whether a
 * buffer holds a whole "2.8" record at a given place. MsgInfoRecDecoder keeps, for each name
 * field, 32 slots of recently met names picked by a hash of their bytes, so records that repeat a
 * name return the string already made rather than converting the bytes again.
 */
#include "store/msg_info_rec.h"

#include "platform/codec.h"
#include "store/short_string.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace nv {

QByteArray encodeMsgInfoRec(const TMsgInfoRec &rec) { return encodeRecord(kMsgInfoRecLayout, rec); }

TMsgInfoRec decodeMsgInfoRec(const char *p) { return decodeRecord(kMsgInfoRecLayout, p); }

namespace {

constexpr QString TMsgInfoRec::*kSharedNames[] = {&TMsgInfoRec::FromUser, &TMsgInfoRec::ToUser,
                                                   &TMsgInfoRec::ToNames, &TMsgInfoRec::CcNames,
                                                   &TMsgInfoRec::BccNames};
constexpr std::size_t kFieldCount = kMsgInfoRecLayout.fields.size();
constexpr int kNameSlots = 32; // per field, chosen by a hash of the bytes

} // namespace

// The names met last, per field: a slot holds the bytes of one and the
// string made of them, until another name with the same hash takes it.
struct MsgInfoRecDecoder::Names {
    struct Slot {
        int len = -1;
        char raw[255];
        QString text;
    };
    std::array<int, kFieldCount> tableOf{}; // per field: 1 + its table, 0 for a field read afresh
    std::vector<std::array<Slot, kNameSlots>> tables;
};

MsgInfoRecDecoder::MsgInfoRecDecoder() : m_names(std::make_unique<Names>())
{
    // Each layout field matching one of the five name members gets its own table, numbered from 1
    // in layout order (FromUser 1, ToUser 2, ToNames 3, CcNames 4, BccNames 5); every other field
    // keeps 0.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        for (QString TMsgInfoRec::*member : kSharedNames) {
            if (kMsgInfoRecLayout.fields[i].text == member) {
                m_names->tables.emplace_back();
                m_names->tableOf[i] = int(m_names->tables.size());
            }
        }
    }
}

MsgInfoRecDecoder::~MsgInfoRecDecoder() = default;

TMsgInfoRec MsgInfoRecDecoder::decode(const char *p)
{
    Names &names = *m_names;
    return decodeRecordWith(kMsgInfoRecLayout, p, [&names](std::size_t i, const auto &f, const char *rec) {
        const int table = names.tableOf[i];
        if (table == 0)
            return readShortString(rec, kMsgInfoRecSize, f.offset, f.width());
        // The field lies whole in the record: its length byte, clamped as
        // readShortString clamps it, then the characters.
        const int len = std::min<int>(static_cast<unsigned char>(rec[f.offset]), f.width());
        // An empty name takes no slot; an unused slot's len of -1 also keeps it from matching any
        // name.
        if (len == 0)
            return QString();
        const char *chars = rec + f.offset + 1;
        // An FNV-1a hash over the characters, its seed mixed with the length, picks the slot.
        quint32 h = 2166136261u ^ quint32(len);
        for (int k = 0; k < len; ++k)
            h = (h ^ static_cast<unsigned char>(chars[k])) * 16777619u;
        Names::Slot &slot = names.tables[size_t(table - 1)][h % kNameSlots];
        // A slot holds only the name met last: two names falling in one slot take turns and are
        // converted afresh each time, while equal bytes return the stored QString.
        if (slot.len != len || std::memcmp(slot.raw, chars, size_t(len)) != 0) {
            slot.len = len;
            std::memcpy(slot.raw, chars, size_t(len));
            slot.text = fromAnsi(chars, len);
        }
        return slot.text;
    });
}

std::optional<TMsgInfoRec> decodeMsgInfoRec(const QByteArray &bytes, qsizetype offset)
{
    // With a 1000-byte buffer only offsets 0 to 68 pass; a buffer shorter than 932 bytes makes the
    // bound negative, so every offset fails.
    if (offset < 0 || offset > bytes.size() - kMsgInfoRecSize)
        return std::nullopt;
    return decodeMsgInfoRec(bytes.constData() + offset);
}

bool isCurrentLayout(const QByteArray &fileBytes)
{
    constexpr auto tag = fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version);
    // Only the first record's tag is looked at; later records may still be cut or of another
    // layout.
    return fileBytes.size() >= kMsgInfoRecSize
        && readShortStringBytes(fileBytes.constData(), fileBytes.size(), tag.offset, tag.width()) == kRecVersionTag;
}

bool isCurrentMsgInfoRec(const QByteArray &bytes, qsizetype offset)
{
    constexpr auto tag = fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version);
    return offset >= 0 && offset <= bytes.size() - kMsgInfoRecSize
        && shortStringIs(bytes.constData() + offset, tag.offset, tag.width(), kRecVersionTag);
}

TMsgInfoRec fittedMsgInfoRec(const TMsgInfoRec &rec) { return fitRecord(kMsgInfoRecLayout, rec); }

} // namespace nv
