#pragma once
// TMsgInfoRec: the one fixed record that describes a message in queue info
// files, folder files and memory. 932 bytes, little-endian, tag "2.8".
#include "store/record_layout.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace nv {

constexpr int kMsgInfoRecSize = 932;

// The largest message text a workstation writes or reads whole (16 MiB):
// a longer text is refused before anything is written, and a longer file
// from the share is shown cut.
constexpr qint64 kMaxMsgTextBytes = qint64(16) << 20;
constexpr char kRecVersionTag[] = "2.8";
inline const QString kRecVersion = QString::fromLatin1(kRecVersionTag);

// Urgent and Receipt: readers test for 1 only; writers store 2 for "off".
constexpr qint32 kOptionOn = 1;
constexpr qint32 kOptionOff = 2;

struct TMsgInfoRec {
    QString Version = kRecVersion; // string[11]
    QString FromUser;     // string[16]
    QString ToUser;       // string[16]
    QString SentAt;       // string[22], "yyyy/MM/dd hh:mm:ss"
    qint32 Urgent = kOptionOff;
    qint32 Receipt = kOptionOff;
    QString TextFileName; // string[80], file name without directory
    QString ToNames;      // string[255]
    QString CcNames;      // string[255]
    QString BccNames;     // string[255]

    bool isUrgent() const { return Urgent == kOptionOn; }
    bool receiptOwed() const { return Receipt == kOptionOn; }

    bool operator==(const TMsgInfoRec &) const = default;
};

// The tag is written "2.8" whatever Version holds: a 932-byte record with
// another tag would be taken for an older layout.
inline constexpr auto kMsgInfoRecLayout = [] {
    using F = Field<TMsgInfoRec>;
    return makeLayout(kMsgInfoRecSize, {
        //     field          offset size
        F::str("Version",          0,  12, &TMsgInfoRec::Version, kRecVersionTag),
        F::str("FromUser",        12,  17, &TMsgInfoRec::FromUser),
        F::str("ToUser",          29,  17, &TMsgInfoRec::ToUser),
        F::str("SentAt",          46,  23, &TMsgInfoRec::SentAt),
        F::padding(               69,   3),
        F::int32("Urgent",        72,   4, &TMsgInfoRec::Urgent),
        F::int32("Receipt",       76,   4, &TMsgInfoRec::Receipt),
        F::str("TextFileName",    80,  81, &TMsgInfoRec::TextFileName),
        F::str("ToNames",        161, 256, &TMsgInfoRec::ToNames),
        F::str("CcNames",        417, 256, &TMsgInfoRec::CcNames),
        F::str("BccNames",       673, 256, &TMsgInfoRec::BccNames),
        F::padding(              929,   3),
    });
}();
static_assert(firstMisplacedField(kMsgInfoRecLayout) == -1);

// Exactly kMsgInfoRecSize bytes; every value cut to its field, spare string
// bytes and padding zero, the tag "2.8".
QByteArray encodeMsgInfoRec(const TMsgInfoRec &rec);

// p must hold kMsgInfoRecSize bytes.
TMsgInfoRec decodeMsgInfoRec(const char *p);
// Empty when the buffer holds no whole record at offset.
std::optional<TMsgInfoRec> decodeMsgInfoRec(const QByteArray &bytes, qsizetype offset);

// Decodes records one after another into what decodeMsgInfoRec gives; the
// names (sender, recipient and the address lists) of records that hold the
// same ones share one string, as a big folder holds a few names many times.
class MsgInfoRecDecoder {
public:
    MsgInfoRecDecoder();
    ~MsgInfoRecDecoder();
    MsgInfoRecDecoder(const MsgInfoRecDecoder &) = delete;
    MsgInfoRecDecoder &operator=(const MsgInfoRecDecoder &) = delete;

    // p must hold kMsgInfoRecSize bytes.
    TMsgInfoRec decode(const char *p);

private:
    struct Names;
    std::unique_ptr<Names> m_names;
};

// A file in this layout: at least one whole record and the tag "2.8".
// Anything else is an older layout.
bool isCurrentLayout(const QByteArray &fileBytes);
// Whether a whole record of this layout, with its tag, starts at offset:
// what a decode would tell by its Version, without decoding the rest.
bool isCurrentMsgInfoRec(const QByteArray &bytes, qsizetype offset);

// Cuts every text field to its width, so the record in memory equals what
// a write and a read give back.
TMsgInfoRec fittedMsgInfoRec(const TMsgInfoRec &rec);

} // namespace nv
