// The layout tables every record encoder and decoder walks: each table
// against the documented offsets, written out here as plain numbers, and
// every layout through its own encoder and decoder.
#include "directory/groups.h"
#include "directory/user_conversions.h"
#include "directory/user_rec.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "store/record_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace nv;

namespace {

// One-letter kinds keep the table rows below on one line each.
constexpr auto S = FieldKind::ShortString;
constexpr auto I = FieldKind::Int32;
constexpr auto P = FieldKind::Padding;

// One row of a documented layout: name, offset, size in bytes (a string's
// length byte included), kind, and the member it fills.
template <class Rec>
struct Row {
    // Used only to label failures.
    const char *name;
    int offset;
    int size;
    FieldKind kind;
    // At most one of these two is set, and it must match the member the real table binds; padding
    // rows leave both null.
    QString Rec::*text = nullptr;
    qint32 Rec::*number = nullptr;
};

// Checks a layout table against the rows written here: total size, field count, then each field's
// name, offset, size, kind and bound member, in order.
template <class Rec, std::size_t N>
void expectLayout(const RecordLayout<Rec, N> &layout, int size, std::initializer_list<Row<Rec>> rows)
{
    EXPECT_EQ(layout.size, size);
    EXPECT_EQ(N, rows.size());
    std::size_t i = 0;
    for (const Row<Rec> &row : rows) {
        // Stops at the table's own length when more rows are given than fields exist; the count
        // check above has already failed in that case.
        if (i == N)
            break;
        const Field<Rec> &f = layout.fields[i++];
        SCOPED_TRACE(testing::Message() << "field " << row.name << " at " << row.offset);
        EXPECT_EQ(std::string(f.name), row.name);
        EXPECT_EQ(f.offset, row.offset);
        EXPECT_EQ(f.size, row.size);
        EXPECT_EQ(int(f.kind), int(row.kind));
        // Pointer-to-member equality, so a field bound to a different member of the same type is
        // caught.
        EXPECT_TRUE(f.text == row.text) << "bound to another member";
        EXPECT_TRUE(f.number == row.number) << "bound to another member";
    }
}

// Values longer than every field, a Windows-1252 letter in each, and a
// different integer in every int32, so that two fields sharing bytes show.
template <class Rec, std::size_t N>
Rec fullRecord(const RecordLayout<Rec, N> &layout)
{
    // Field n gets a string of "é" plus width()+4 copies of the letter 'A'+n, which is longer than
    // the field can hold. Ints alternate: n=1 gives -0x01020304 and n=2 gives 0x0A0B0C0F.
    // Overlapping fields would therefore corrupt each other visibly.
    Rec r;
    int n = 0;
    for (const Field<Rec> &f : layout.fields) {
        ++n;
        if (f.kind == FieldKind::ShortString)
            r.*f.text = QString::fromUtf8("é") + QString(f.width() + 4, QChar(u'A' + n));
        else if (f.kind == FieldKind::Int32)
            r.*f.number = n % 2 ? -0x01020304 * n : 0x0A0B0C0D + n;
    }
    return r;
}

template <class Rec, std::size_t N>
void expectRoundTrip(const RecordLayout<Rec, N> &layout)
{
    // Encode, decode, then check each field.
    const Rec full = fullRecord(layout);
    const QByteArray bytes = encodeRecord(layout, full);
    // The encoding must have exactly the layout's size, whatever the string lengths.
    ASSERT_EQ(bytes.size(), layout.size);
    const Rec back = decodeRecord(layout, bytes.constData());

    // A length byte above the field's width reads as the width (a tag's
    // spare bytes are zero, so tags are left as written).
    QByteArray overlong = bytes;
    // Tags are skipped because their bytes past the tag are zero; setting their length byte too
    // would read those zeros in as text.
    for (const Field<Rec> &f : layout.fields)
        if (f.kind == FieldKind::ShortString && !f.fixed)
            overlong[f.offset] = char(0xFF);
    const Rec clamped = decodeRecord(layout, overlong.constData());

    // Empty values: nothing but the tags is written.
    Rec empty;
    // With every member empty or zero, the bytes are all zero apart from the tag fields.
    QByteArray expectedEmpty(layout.size, '\0');
    for (const Field<Rec> &f : layout.fields) {
        if (f.kind == FieldKind::ShortString)
            empty.*f.text = QString();
        else if (f.kind == FieldKind::Int32)
            empty.*f.number = 0;
        if (f.fixed) {
            // A tag is written as its length byte followed by its characters, for example 3 then
            // "2.8".
            expectedEmpty[f.offset] = char(qstrlen(f.fixed));
            expectedEmpty.replace(f.offset + 1, int(qstrlen(f.fixed)), f.fixed);
        }
    }
    EXPECT_EQ(encodeRecord(layout, empty), expectedEmpty);

    for (const Field<Rec> &f : layout.fields) {
        SCOPED_TRACE(testing::Message() << "field " << f.name << " at " << f.offset);
        switch (f.kind) {
        case FieldKind::ShortString: {
            // A tagged field decodes to its tag whatever the member held; any other string decodes
            // to its first width() characters, starting with the "é".
            const QString expected = f.fixed ? QString::fromLatin1(f.fixed) : (full.*f.text).left(f.width());
            EXPECT_EQ(back.*f.text, expected);
            // The 0xFF length bytes must decode the same as the true ones.
            EXPECT_EQ(clamped.*f.text, expected);
            break;
        }
        case FieldKind::Int32:
            EXPECT_EQ(back.*f.number, full.*f.number);
            EXPECT_EQ(clamped.*f.number, full.*f.number);
            break;
        case FieldKind::Padding:
            // Padding stays zero even though every neighbouring field is full.
            EXPECT_EQ(bytes.mid(f.offset, f.size), QByteArray(f.size, '\0'));
            break;
        }
    }
    // Re-encoding the decoded record must reproduce the first encoding byte for byte.
    EXPECT_EQ(encodeRecord(layout, back), bytes) << "a second write differs";
}

} // namespace

// Each record's int32 sits at a multiple of 4 after padding: in TMsgInfoRec, SentAt ends at
// 46+23=69, so 3 padding bytes bring Urgent to 72. BccNames ends at 673+256=929, and 3 more bytes
// make 932.
TEST(RecordLayouts, TablesHoldTheDocumentedOffsets)
{
    {
        SCOPED_TRACE("TMsgInfoRec");
        using R = TMsgInfoRec;
        expectLayout(kMsgInfoRecLayout, 932,
                     {
                         {"Version", 0, 12, S, &R::Version},
                         {"FromUser", 12, 17, S, &R::FromUser},
                         {"ToUser", 29, 17, S, &R::ToUser},
                         {"SentAt", 46, 23, S, &R::SentAt},
                         {"padding", 69, 3, P},
                         {"Urgent", 72, 4, I, nullptr, &R::Urgent},
                         {"Receipt", 76, 4, I, nullptr, &R::Receipt},
                         {"TextFileName", 80, 81, S, &R::TextFileName},
                         {"ToNames", 161, 256, S, &R::ToNames},
                         {"CcNames", 417, 256, S, &R::CcNames},
                         {"BccNames", 673, 256, S, &R::BccNames},
                         {"padding", 929, 3, P},
                     });
    }
    {
        // The same as TMsgInfoRec up to ToNames, without Cc or Bcc: 417+3=420.
        SCOPED_TRACE("TMsgInfoRec26");
        using R = TMsgInfoRec26;
        expectLayout(kMsgInfoRec26Layout, 420,
                     {
                         {"Version", 0, 12, S, &R::Version},
                         {"FromUser", 12, 17, S, &R::FromUser},
                         {"ToUser", 29, 17, S, &R::ToUser},
                         {"SentAt", 46, 23, S, &R::SentAt},
                         {"padding", 69, 3, P},
                         {"Urgent", 72, 4, I, nullptr, &R::Urgent},
                         {"Receipt", 76, 4, I, nullptr, &R::Receipt},
                         {"TextFileName", 80, 81, S, &R::TextFileName},
                         {"ToNames", 161, 256, S, &R::ToNames},
                         {"padding", 417, 3, P},
                     });
    }
    {
        // Without Receipt, TextFileName moves down from 80 to 76.
        SCOPED_TRACE("TMsgInfoRec25");
        using R = TMsgInfoRec25;
        expectLayout(kMsgInfoRec25Layout, 416,
                     {
                         {"Version", 0, 12, S, &R::Version},
                         {"FromUser", 12, 17, S, &R::FromUser},
                         {"ToUser", 29, 17, S, &R::ToUser},
                         {"SentAt", 46, 23, S, &R::SentAt},
                         {"padding", 69, 3, P},
                         {"Urgent", 72, 4, I, nullptr, &R::Urgent},
                         {"TextFileName", 76, 81, S, &R::TextFileName},
                         {"ToNames", 157, 256, S, &R::ToNames},
                         {"padding", 413, 3, P},
                     });
    }
    {
        // This older layout has no Version tag and carries the message text in two strings instead
        // of a file name; 566+2 padding gives 568.
        SCOPED_TRACE("TMsgInfoRec20");
        using R = TMsgInfoRec20;
        expectLayout(kMsgInfoRec20Layout, 568,
                     {
                         {"FromUser", 0, 17, S, &R::FromUser},
                         {"ToUser", 17, 17, S, &R::ToUser},
                         {"SentAt", 34, 23, S, &R::SentAt},
                         {"padding", 57, 3, P},
                         {"Urgent", 60, 4, I, nullptr, &R::Urgent},
                         {"Text1", 64, 251, S, &R::Text1},
                         {"Text2", 315, 251, S, &R::Text2},
                         {"padding", 566, 2, P},
                     });
    }
    {
        SCOPED_TRACE("TMsgInfoRec15");
        using R = TMsgInfoRec15;
        // 315+1 gives 316.
        expectLayout(kMsgInfoRec15Layout, 316,
                     {
                         {"FromUser", 0, 17, S, &R::FromUser},
                         {"ToUser", 17, 17, S, &R::ToUser},
                         {"SentAt", 34, 23, S, &R::SentAt},
                         {"padding", 57, 3, P},
                         {"Urgent", 60, 4, I, nullptr, &R::Urgent},
                         {"Text", 64, 251, S, &R::Text},
                         {"padding", 315, 1, P},
                     });
    }
    {
        // Strings only, so no padding is needed and the record ends unaligned at 45.
        SCOPED_TRACE("TUserRec");
        using R = TUserRec;
        expectLayout(kUserRecLayout, 45,
                     {
                         {"Version", 0, 6, S, &R::Version},
                         {"UserName", 6, 17, S, &R::UserName},
                         {"Privilege", 23, 3, S, &R::Privilege},
                         {"Password", 26, 17, S, &R::Password},
                         {"UsePassword", 43, 2, S, &R::UsePassword},
                     });
    }
    {
        SCOPED_TRACE("TOldUserRec01");
        expectLayout(kOldUserRec01Layout, 17, {{"UserName", 0, 17, S, &TOldUserRec01::UserName}});
    }
    {
        SCOPED_TRACE("TOldUserRec28");
        using R = TOldUserRec28;
        expectLayout(kOldUserRec28Layout, 37,
                     {
                         {"UserName", 0, 17, S, &R::UserName},
                         {"Privilege", 17, 3, S, &R::Privilege},
                         {"Password", 20, 17, S, &R::Password},
                     });
    }
    {
        SCOPED_TRACE("TGroupRec");
        using R = TGroupRec;
        expectLayout(kGroupRecLayout, 268,
                     {
                         {"GroupName", 0, 17, S, &R::GroupName},
                         {"MemberList", 17, 251, S, &R::MemberList},
                     });
    }
}

// Only these two current layouts carry a fixed tag on their Version field.
TEST(RecordLayouts, TheCurrentLayoutsWriteTheirOwnTag)
{
    EXPECT_STREQ(fieldOf(kMsgInfoRecLayout, &TMsgInfoRec::Version).fixed, "2.8");
    EXPECT_STREQ(fieldOf(kUserRecLayout, &TUserRec::Version).fixed, "3.0");
}

// Runs the full encode and decode check over all nine tables.
TEST(RecordLayouts, EveryLayoutRoundTripsThroughItsTable)
{
    {
        SCOPED_TRACE("TMsgInfoRec");
        expectRoundTrip(kMsgInfoRecLayout);
    }
    {
        SCOPED_TRACE("TMsgInfoRec26");
        expectRoundTrip(kMsgInfoRec26Layout);
    }
    {
        SCOPED_TRACE("TMsgInfoRec25");
        expectRoundTrip(kMsgInfoRec25Layout);
    }
    {
        SCOPED_TRACE("TMsgInfoRec20");
        expectRoundTrip(kMsgInfoRec20Layout);
    }
    {
        SCOPED_TRACE("TMsgInfoRec15");
        expectRoundTrip(kMsgInfoRec15Layout);
    }
    {
        SCOPED_TRACE("TUserRec");
        expectRoundTrip(kUserRecLayout);
    }
    {
        SCOPED_TRACE("TOldUserRec01");
        expectRoundTrip(kOldUserRec01Layout);
    }
    {
        SCOPED_TRACE("TOldUserRec28");
        expectRoundTrip(kOldUserRec28Layout);
    }
    {
        SCOPED_TRACE("TGroupRec");
        expectRoundTrip(kGroupRecLayout);
    }
}

// A folder's records decoded one after another give what each gives alone,
// while the names they hold in common are one string: 100 senders, two
// records each in turn, take 32 places; names of one length differ in a
// byte only, and the bytes after a name, which carry no meaning, differ.
TEST(RecordLayouts, RecordsDecodedInTurnShareTheirNamesAndNothingElse)
{
    std::vector<QByteArray> recs;
    for (int i = 0; i < 600; ++i) {
        // The filler letter cycles through seven values, so the bytes after each name differ
        // between records.
        QByteArray r(kMsgInfoRecSize, char('a' + i % 7));
        const auto str = [&r](int offset, const QByteArray &chars) {
            r[offset] = char(chars.size());
            r.replace(offset + 1, chars.size(), chars);
        };
        // Records 2k and 2k+1 share a sender. Every third sender ends in the byte 0x9c; record 6
        // is sender 3, hence "USER3œ" below.
        const int sender = i / 2 % 100;
        str(0, "2.8");
        str(12, "USER" + QByteArray::number(sender) + (sender % 3 ? "" : "\x9c")); // the Windows-1252 oe
        // Two names of one length that differ in their last byte only.
        str(29, i % 2 ? "BOB" : "BOA");
        str(46, "2008/01/01 10:00:" + QByteArray::number(10 + i % 50));
        str(80, QByteArray::number(1000 + i) + ".tms");
        str(161, i % 4 ? "BOB;" : "");
        // The Cc length says 200, so its text is 200 of the filler bytes.
        r[417] = char(200); // the Cc list: 200 of the filler bytes
        str(673, QByteArray(255, char('A' + i % 5)));
        recs.push_back(r);
    }
    // A record of zeros, where every string has length 0.
    recs.push_back(QByteArray(kMsgInfoRecSize, '\0')); // every name empty
    MsgInfoRecDecoder decoder;
    std::vector<TMsgInfoRec> decoded;
    for (const QByteArray &r : recs) {
        decoded.push_back(decoder.decode(r.constData()));
        // The decoder, which keeps state from record to record, must give the same result as the
        // stateless decodeMsgInfoRec.
        EXPECT_EQ(decoded.back(), decodeMsgInfoRec(r.constData())) << decoded.size() - 1;
    }
    EXPECT_EQ(decoded[10].FromUser, "USER5");
    EXPECT_EQ(decoded[6].FromUser, QString::fromUtf8("USER3\u0153"));
    // Each pair's sender is one shared string, compared here by buffer address.
    for (size_t i = 0; i + 1 < 600; i += 2)
        EXPECT_EQ(decoded[i].FromUser.constData(), decoded[i + 1].FromUser.constData()) << i;
    // Record 2 (2%4=2) and record 1 both hold "BOB;", so they share one string.
    EXPECT_EQ(decoded[2].ToNames.constData(), decoded[1].ToNames.constData());
    // Records 2 and 52 have the same time text, 10+2 and 10+52%50, both ending in ":12", yet they
    // keep separate buffers.
    EXPECT_NE(decoded[2].SentAt.constData(), decoded[52].SentAt.constData()); // times are each their own
}

namespace {

// A throwaway record for building small layouts by hand.
struct Probe {
    QString a, b;
    qint32 n = 0;
};
using PF = Field<Probe>;

} // namespace

// firstMisplacedField gives the index of the first bad field, or -1 when there is none. A layout
// that ends short of or past its size reports the field count, here 2.
TEST(RecordLayouts, TheCheckNamesTheFirstMisplacedField)
{
    // Sound: strings, an aligned int32, padding, ending at the size.
    constexpr auto sound = makeLayout(12, {PF::str("a", 0, 3, &Probe::a), PF::padding(3, 1),
                                           PF::int32("n", 4, 4, &Probe::n), PF::str("b", 8, 4, &Probe::b)});
    // Checked while compiling, since the check is constexpr.
    static_assert(firstMisplacedField(sound) == -1);

    constexpr auto overlap = makeLayout(8, {PF::str("a", 0, 3, &Probe::a), PF::str("b", 2, 6, &Probe::b)});
    constexpr auto gap = makeLayout(8, {PF::str("a", 0, 3, &Probe::a), PF::str("b", 4, 4, &Probe::b)});
    constexpr auto outOfOrder = makeLayout(8, {PF::str("b", 4, 4, &Probe::b), PF::str("a", 0, 4, &Probe::a)});
    constexpr auto shortOfSize = makeLayout(9, {PF::str("a", 0, 4, &Probe::a), PF::str("b", 4, 4, &Probe::b)});
    constexpr auto pastSize = makeLayout(7, {PF::str("a", 0, 4, &Probe::a), PF::str("b", 4, 4, &Probe::b)});
    constexpr auto unaligned = makeLayout(6, {PF::str("a", 0, 2, &Probe::a), PF::int32("n", 2, 4, &Probe::n)});
    constexpr auto wideInt = makeLayout(8, {PF::int32("n", 0, 8, &Probe::n)});
    constexpr auto wideString = makeLayout(300, {PF::str("a", 0, 300, &Probe::a)});
    // b starts at 2, inside a, which covers bytes 0 to 2.
    EXPECT_EQ(firstMisplacedField(overlap), 1);
    // b starts at 4, leaving byte 3 uncovered.
    EXPECT_EQ(firstMisplacedField(gap), 1);
    // The first field does not start at 0.
    EXPECT_EQ(firstMisplacedField(outOfOrder), 0);
    EXPECT_EQ(firstMisplacedField(shortOfSize), 2);
    EXPECT_EQ(firstMisplacedField(pastSize), 2);
    // The int32 at offset 2 is not on a multiple of 4.
    EXPECT_EQ(firstMisplacedField(unaligned), 1);
    // An int32 field must be 4 bytes wide.
    EXPECT_EQ(firstMisplacedField(wideInt), 0);
    // 300 bytes is more than one length byte plus 255 characters can fill.
    EXPECT_EQ(firstMisplacedField(wideString), 0);
}
