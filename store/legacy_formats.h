#pragma once
// The record layouts of earlier releases and their conversion into
// TMsgInfoRec. They still turn up in queue info files written by older
// clients, in folder files and in Outbox files. Nothing writes them: a
// converted folder is rewritten in the current layout by its caller.
//
// The byte-level readers here never show anything and never touch a file,
// so the CLI and the fuzzers use them as they are; the routines that take a
// Workstation read the file themselves and report their failures in boxes.
#include "store/msg_info_rec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace nv {

class Workstation;

constexpr int kMsgInfoRec26Size = 420;
constexpr int kMsgInfoRec25Size = 416;
constexpr int kMsgInfoRec20Size = 568;
constexpr int kMsgInfoRec15Size = 316;

inline const QString kTag26 = QStringLiteral("2.6");
inline const QString kTag25 = QStringLiteral("2.5.0");
inline const QString kTag21 = QStringLiteral("2.1.0");
// Tags given by convention to the two layouts without a Version field.
inline const QString kTag20 = QStringLiteral("2.0");
inline const QString kTag15 = QStringLiteral("1.5");

// "2.6": the current layout's first 417 bytes, without Cc and Bcc lists.
struct TMsgInfoRec26 {
    QString Version, FromUser, ToUser, SentAt;
    qint32 Urgent = 0;
    qint32 Receipt = 0;
    QString TextFileName; // may hold a full path
    QString ToNames;
};

// "2.5.0" and "2.1.0": no receipt field.
struct TMsgInfoRec25 {
    QString Version, FromUser, ToUser, SentAt;
    qint32 Urgent = 0;
    QString TextFileName; // may hold a full path
    QString ToNames;
};

// No tag ("2.0"): the text is inside the record, in two pieces.
struct TMsgInfoRec20 {
    QString FromUser, ToUser, SentAt;
    qint32 Urgent = 0;
    QString Text1, Text2; // Text2 continues Text1 directly
};

// No tag ("1.5"): only in folder files.
struct TMsgInfoRec15 {
    QString FromUser, ToUser, SentAt;
    qint32 Urgent = 0;
    QString Text;
};

inline constexpr auto kMsgInfoRec26Layout = [] {
    using F = Field<TMsgInfoRec26>;
    return makeLayout(kMsgInfoRec26Size, {
        //     field          offset size
        F::str("Version",          0,  12, &TMsgInfoRec26::Version),
        F::str("FromUser",        12,  17, &TMsgInfoRec26::FromUser),
        F::str("ToUser",          29,  17, &TMsgInfoRec26::ToUser),
        F::str("SentAt",          46,  23, &TMsgInfoRec26::SentAt),
        F::padding(               69,   3),
        F::int32("Urgent",        72,   4, &TMsgInfoRec26::Urgent),
        F::int32("Receipt",       76,   4, &TMsgInfoRec26::Receipt),
        F::str("TextFileName",    80,  81, &TMsgInfoRec26::TextFileName),
        F::str("ToNames",        161, 256, &TMsgInfoRec26::ToNames),
        F::padding(              417,   3),
    });
}();
static_assert(firstMisplacedField(kMsgInfoRec26Layout) == -1);

inline constexpr auto kMsgInfoRec25Layout = [] {
    using F = Field<TMsgInfoRec25>;
    return makeLayout(kMsgInfoRec25Size, {
        //     field          offset size
        F::str("Version",          0,  12, &TMsgInfoRec25::Version),
        F::str("FromUser",        12,  17, &TMsgInfoRec25::FromUser),
        F::str("ToUser",          29,  17, &TMsgInfoRec25::ToUser),
        F::str("SentAt",          46,  23, &TMsgInfoRec25::SentAt),
        F::padding(               69,   3),
        F::int32("Urgent",        72,   4, &TMsgInfoRec25::Urgent),
        F::str("TextFileName",    76,  81, &TMsgInfoRec25::TextFileName),
        F::str("ToNames",        157, 256, &TMsgInfoRec25::ToNames),
        F::padding(              413,   3),
    });
}();
static_assert(firstMisplacedField(kMsgInfoRec25Layout) == -1);

inline constexpr auto kMsgInfoRec20Layout = [] {
    using F = Field<TMsgInfoRec20>;
    return makeLayout(kMsgInfoRec20Size, {
        //     field          offset size
        F::str("FromUser",         0,  17, &TMsgInfoRec20::FromUser),
        F::str("ToUser",          17,  17, &TMsgInfoRec20::ToUser),
        F::str("SentAt",          34,  23, &TMsgInfoRec20::SentAt),
        F::padding(               57,   3),
        F::int32("Urgent",        60,   4, &TMsgInfoRec20::Urgent),
        F::str("Text1",           64, 251, &TMsgInfoRec20::Text1),
        F::str("Text2",          315, 251, &TMsgInfoRec20::Text2),
        F::padding(              566,   2),
    });
}();
static_assert(firstMisplacedField(kMsgInfoRec20Layout) == -1);

inline constexpr auto kMsgInfoRec15Layout = [] {
    using F = Field<TMsgInfoRec15>;
    return makeLayout(kMsgInfoRec15Size, {
        //     field          offset size
        F::str("FromUser",         0,  17, &TMsgInfoRec15::FromUser),
        F::str("ToUser",          17,  17, &TMsgInfoRec15::ToUser),
        F::str("SentAt",          34,  23, &TMsgInfoRec15::SentAt),
        F::padding(               57,   3),
        F::int32("Urgent",        60,   4, &TMsgInfoRec15::Urgent),
        F::str("Text",            64, 251, &TMsgInfoRec15::Text),
        F::padding(              315,   1),
    });
}();
static_assert(firstMisplacedField(kMsgInfoRec15Layout) == -1);

// p must hold the layout's record size.
TMsgInfoRec26 decodeMsgInfoRec26(const char *p);
TMsgInfoRec25 decodeMsgInfoRec25(const char *p);
TMsgInfoRec20 decodeMsgInfoRec20(const char *p);
TMsgInfoRec15 decodeMsgInfoRec15(const char *p);

// The string[11] at offset, of whatever bytes the buffer holds there: the
// version tag of a tagged record.
QByteArray leadingTag(const QByteArray &bytes, qsizetype offset = 0);

// A name list of the older notation ("^" after each name, "$" at the end)
// in the current one (";" after each name): ANN^BOB^$ gives ANN;BOB;. A list
// that already holds a ";" is in the current notation and passes unchanged,
// so a name with a "$" in it keeps it.
QString UnpackNames(const QString &list);

// ---- Folder files ------------------------------------------------------

enum class FolderLayout { Current, V26, V25, V20, V15 };

// One folder record as converted, with the text it carried inside ("2.0":
// Text1 followed by Text2; oldest: Text), which still needs a text file.
struct ConvertedMsg {
    TMsgInfoRec rec;
    QString inlineText;
};

struct FolderParse {
    enum Status {
        Current,   // every record a whole "2.8" one (or no record at all)
        Converted, // an older layout, converted whole
        Salvaged,  // no layout reads the file: the whole "2.8" records in it, the rest skipped
        Invalid,   // nothing readable
    };
    Status status = Invalid;
    FolderLayout layout = FolderLayout::Current; // the layout that read the records
    std::vector<ConvertedMsg> msgs;              // in file order; TextFileName reduced to a bare name
};

// The converter the file's first record that is not a whole "2.8" record
// picks by its tag: "2.6", "2.5.0"/"2.1.0", anything else the "2.0" one.
// Current when there is no such record.
FolderLayout folderConverterFor(const QByteArray &bytes);

// Runs the converter `from` on the whole file; a converter that cannot read
// a record hands the whole file to the next older one (26, 25, 20, 15).
// Empty when the oldest cannot read it either; *used names the one that did.
std::optional<std::vector<ConvertedMsg>> convertFolderFrom(FolderLayout from, const QByteArray &bytes,
                                                           FolderLayout *used = nullptr);

// A whole folder file: recognised, decoded or converted.
FolderParse parseFolderFile(const QByteArray &bytes);

// Decodes a folder file of the current layout as its bytes come, in pieces
// split anywhere, into the records parseFolderFile gives for it (status
// Current), so that a big file is never held whole beside its records. A
// file with any record that is not a whole "2.8" one is not for it: the
// caller parses that file whole.
class CurrentFolderDecoder {
public:
    // Room for the records of a file of about this size.
    void reserveFor(qint64 fileBytes);
    // False once the bytes fed hold a record that is not a "2.8" one;
    // nothing more is decoded then.
    bool feed(QByteArrayView piece);
    // The records in file order, TextFileName reduced to a bare name, when
    // every byte fed made whole "2.8" records; nothing otherwise.
    std::optional<std::vector<TMsgInfoRec>> finish();

private:
    bool take(const char *record);

    MsgInfoRecDecoder m_decoder;
    std::vector<TMsgInfoRec> m_recs;
    char m_part[kMsgInfoRecSize]; // a record begun at the end of one piece
    qsizetype m_partLen = 0;
    bool m_current = true;
};

struct OldFolderLoad {
    enum Status { Loaded, OpenFailed, Invalid };
    Status status = Invalid;
    FolderLayout layout = FolderLayout::Current;
    std::vector<ConvertedMsg> msgs;
};

// Read the folder file at path and convert it, starting with their own
// layout. An open failure shows "Error 00NN: File access error on old
// message file"; a file no converter reads shows "Error 0004: Invalid
// message file encountered." (Invalid: nothing may be saved over it).
OldFolderLoad LoadOldFolder26(Workstation &ws, const QString &path);
OldFolderLoad LoadOldFolder25(Workstation &ws, const QString &path);
OldFolderLoad LoadOldFolder20(Workstation &ws, const QString &path);
OldFolderLoad LoadOldFolder15(Workstation &ws, const QString &path);

// ---- Outbox files --------------------------------------------------------

// The records of an Outbox in layout V26 (tag "2.6") or V25 (tags "2.5.0"
// and "2.1.0") as current records; empty when a record is cut or carries
// another tag.
std::optional<std::vector<TMsgInfoRec>> convertOldOutbox(FolderLayout layout, const QByteArray &bytes);

// Convert the Outbox file at path into outboxRecs. path is the user's own
// Outbox file whose records are of the older layout; the shared "Outbox.mbx"
// of older releases holds every user's sent messages and is not merged into
// one user's Outbox. Failures are reported here and leave outboxRecs empty.
void LoadOldOutbox26(Workstation &ws, const QString &path, std::vector<TMsgInfoRec> &outboxRecs);
void LoadOldOutbox25(Workstation &ws, const QString &path, std::vector<TMsgInfoRec> &outboxRecs);

// ---- Queue info files ----------------------------------------------------

// Whose conversion rules apply: the Message Inbox window's (WindowMsg) or
// the poll's (CurrentQueueMsg). They differ in Receipt of "2.6" records and
// in the To list of "2.0" records.
enum class QueueReader { Window, Poll };

enum class QueueLayout { Current, V26, V25, V20 };

struct QueueMsg {
    TMsgInfoRec rec;     // TextFileName reduced to a bare name
    QString InlineText1; // "2.0" only
    QString InlineText2;
    QueueLayout layout = QueueLayout::Current;
};

// One queue info file: a whole "2.8" record, or an older layout by its tag.
// Empty when no reader can read it, and for a "2.8" record cut short.
std::optional<QueueMsg> readQueueBytes(const QByteArray &bytes, QueueReader who);

// The reader chain from `from` (26, 25 or 20): a reader that cannot read
// the file hands it down to the next older one.
std::optional<QueueMsg> convertQueueFrom(QueueLayout from, const QByteArray &bytes, QueueReader who);

} // namespace nv
