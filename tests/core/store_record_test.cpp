/*
 * Checks the byte-level storage helpers against hand-built bytes: counted short strings,
 * little-endian 32-bit integers, the 932-byte message info record, and the text form of send
 * times. Record tests compare encodeMsgInfoRec and decodeMsgInfoRec with bytes laid out by the
 * msgInfo28 builder from the matching sampleFields, so the layout is checked from both the writing
 * and the reading side. Other tests pin the edge cases that readers rely on: clamped or oversized
 * length bytes, offsets outside the buffer, characters Windows-1252 cannot hold, and option values
 * other than 1.
 */
#include "store/msg_info_rec.h"
#include "store/sent_at.h"
#include "store/short_string.h"

#include "support/record_builder.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// Builder-side fields for the sample record; every value here must match sampleRec, because the
// encode and decode tests compare the two forms byte for byte and field for field.
MsgInfo28 sampleFields()
{
    MsgInfo28 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.receipt = 2;
    f.textFileName = "12345678.tms";
    f.toNames = "bob;(g)SALES;";
    f.ccNames = "carl;";
    f.bccNames = "dora;";
    return f;
}

// The same sample as a TMsgInfoRec; changing one of these two helpers without the other makes the
// record tests fail.
TMsgInfoRec sampleRec()
{
    TMsgInfoRec r;
    r.FromUser = "ANN";
    r.ToUser = "BOB";
    r.SentAt = "2008/02/24 09:05:00";
    r.Urgent = 1;
    r.Receipt = 2;
    r.TextFileName = "12345678.tms";
    r.ToNames = "bob;(g)SALES;";
    r.CcNames = "carl;";
    r.BccNames = "dora;";
    return r;
}

// Returns n copies of c, used to build values exactly as wide as a field.
QString repeat(char c, int n) { return QString(n, QLatin1Char(c)); }

} // namespace

// ---- short strings and integers -------------------------------------------

TEST(ShortString, ReadsOnlyTheCountedCharacters)
{
    // The length byte at offset 2 says 3, so only abc is read, even though six characters follow
    // and the width allows 7.
    const QByteArray b = RecordBuilder(10, 'x').strWithLength(2, 3, "abcdef");
    EXPECT_EQ(readShortString(b, 2, 7), "abc");
}

TEST(ShortString, LengthByteAboveWidthIsClampedToWidth)
{
    // A length byte of 200 in a field 5 wide yields just the first 5 characters.
    const QByteArray b = RecordBuilder(12, 'x').strWithLength(0, 200, "abcdefghijk");
    EXPECT_EQ(readShortString(b, 0, 5), "abcde");
}

TEST(ShortString, NeverReadsPastTheBuffer)
{
    // Field says 5 characters, the buffer ends after 2 of them.
    const QByteArray b = RecordBuilder(4).strWithLength(1, 5, "ab");
    // The buffer is 4 bytes, so from offset 1 only the two bytes after the length byte exist and
    // the claimed 5 is cut to 2; offsets at or past the end, negative offsets and a null buffer
    // all give an empty string.
    EXPECT_EQ(readShortString(b.constData(), b.size(), 1, 10), "ab");
    EXPECT_EQ(readShortString(b.constData(), b.size(), 4, 10), "");
    EXPECT_EQ(readShortString(b.constData(), b.size(), -1, 10), "");
    EXPECT_EQ(readShortString(nullptr, 0, 0, 10), "");
}

TEST(ShortString, ReadsWindows1252)
{
    // The length byte is 7; under Windows-1252, 0xFC decodes to ü and 0x80 to €, which Latin-1
    // would not give.
    const QByteArray b = RecordBuilder(8).str(0, QByteArray("M\xfcller\x80", 7));
    EXPECT_EQ(readShortString(b, 0, 7), QString::fromUtf8("Müller€"));
}

TEST(ShortString, WriteCutsToWidthAndZeroesSpareBytes)
{
    QByteArray b(12, 'x');
    // Writing takes exactly 1 + width bytes: eight characters into width 5 store length 5 and
    // abcde, and the x bytes after the field are left alone.
    writeShortString(b, 1, 5, "abcdefgh");
    EXPECT_EQ(b, QByteArray("x\x05" "abcde" "xxxxx", 12));
    // A shorter value stores its own length and zeroes the rest of the field, so no characters
    // from the earlier, longer write remain.
    writeShortString(b, 1, 5, "ab");
    EXPECT_EQ(b, QByteArray("x\x02" "ab\0\0\0" "xxxxx", 12));
}

TEST(ShortString, WriteEncodesWindows1252AndReplacesWhatItCannotHold)
{
    QByteArray b;
    // Ü and € map to the single bytes 0xDC and 0x80, the CJK character has no Windows-1252 byte
    // and becomes ?, and the empty buffer grows to offset + 1 + width = 7 bytes.
    writeShortString(b, 0, 6, QString::fromUtf8("Ü€\u4e2dz"));
    EXPECT_EQ(b, QByteArray("\x04\xdc\x80?z\0\0", 7));
    // fitShortString gives the text as it would read back after writing, here cut to 3 characters
    // with the same replacement.
    EXPECT_EQ(fitShortString(QString::fromUtf8("Ü€\u4e2dz"), 3), QString::fromUtf8("Ü€?"));
}

TEST(ShortString, WriteGrowsATooShortBuffer)
{
    QByteArray b;
    // Writing at offset 3 with width 4 grows the empty buffer to 3 + 1 + 4 = 8 bytes, zero-filled
    // before and after the value.
    writeShortString(b, 3, 4, "ab");
    EXPECT_EQ(b, QByteArray("\0\0\0\x02" "ab\0\0", 8));
}

TEST(Int32LE, ByteOrderAndSign)
{
    QByteArray b(8, '\0');
    // -2 is stored in two's complement, lowest byte first.
    writeInt32LE(b, 4, -2);
    EXPECT_EQ(b.mid(4), QByteArray("\xfe\xff\xff\xff", 4));
    writeInt32LE(b, 0, 0x01020304);
    EXPECT_EQ(b.left(4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(readInt32LE(b, 0), 0x01020304);
    EXPECT_EQ(readInt32LE(b, 4), -2);
}

TEST(Int32LE, MissingBytesReadAsZero)
{
    const QByteArray b("\x01\x02", 2);
    // Only two bytes exist, so the upper two read as zero: 0x01 + 0x02 * 256 = 0x0201; an offset
    // past the end or below zero gives 0.
    EXPECT_EQ(readInt32LE(b, 0), 0x0201);
    EXPECT_EQ(readInt32LE(b, 5), 0);
    EXPECT_EQ(readInt32LE(b, -1), 0);
}

// ---- the 932-byte record ----------------------------------------------------

TEST(MsgInfoRec, EncodesEveryFieldAtItsOffset)
{
    const QByteArray expected = msgInfo28(sampleFields());
    const QByteArray got = encodeMsgInfoRec(sampleRec());
    // Comparing byte by byte, with ASSERT so the loop stops at the first mismatch, points straight
    // at the offset of a misplaced field instead of printing two 932-byte arrays.
    ASSERT_EQ(got.size(), kMsgInfoRecSize);
    for (int i = 0; i < kMsgInfoRecSize; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i], expected[i]) << "byte " << i;
    }
}

TEST(MsgInfoRec, DecodesEveryFieldFromItsOffset)
{
    // Garbage in every spare and padding byte: readers ignore it.
    const QByteArray bytes = msgInfo28(sampleFields(), '\x7f');
    // This overload takes only a pointer and no size, so the caller must hand it a whole record.
    const TMsgInfoRec r = decodeMsgInfoRec(bytes.constData());
    EXPECT_EQ(r, sampleRec());
}

TEST(MsgInfoRec, WriterStoresTagAndZeroesSpareAndPadding)
{
    TMsgInfoRec r;
    r.Version = "2.6"; // a converted record goes out in this layout
    const QByteArray b = encodeMsgInfoRec(r);
    // Whatever Version holds, the writer stores length 3 and the tag 2.8, then zeroes the rest of
    // the tag field up to offset 11.
    EXPECT_EQ(b.left(12), QByteArray("\x03" "2.8" "\0\0\0\0\0\0\0\0", 12));
    // Bytes 69 to 71 follow SentAt (46 + 1 + 22 = 69) and bytes 929 to 931 follow BccNames (673 +
    // 1 + 255 = 929); both runs must be written as zero.
    EXPECT_EQ(b.mid(69, 3), QByteArray(3, '\0'));
    EXPECT_EQ(b.mid(929, 3), QByteArray(3, '\0'));
    // A default record stores 2, the off value, for both Urgent at offset 72 and Receipt at offset
    // 76.
    EXPECT_EQ(b.mid(72, 8), QByteArray("\x02\0\0\0\x02\0\0\0", 8));
    // Only six bytes are nonzero: the tag length byte and its three characters, plus the low byte
    // of each option.
    EXPECT_EQ(b.count('\0'), kMsgInfoRecSize - 4 - 2);
}

TEST(MsgInfoRec, WriterCutsEveryFieldToItsWidth)
{
    struct Field {
        QString TMsgInfoRec::*member;
        int offset;
        int width;
    };
    // Each string offset is the previous field's offset plus its width plus one length byte, with
    // three spare bytes after SentAt and the two option integers before TextFileName.
    const Field fields[] = {
        {&TMsgInfoRec::FromUser, 12, 16},     {&TMsgInfoRec::ToUser, 29, 16},
        {&TMsgInfoRec::SentAt, 46, 22},       {&TMsgInfoRec::TextFileName, 80, 80},
        {&TMsgInfoRec::ToNames, 161, 255},    {&TMsgInfoRec::CcNames, 417, 255},
        {&TMsgInfoRec::BccNames, 673, 255},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.offset);
        TMsgInfoRec r;
        // The value runs eight characters past the width, which would spill into the following
        // field if the writer did not cut it.
        r.*(f.member) = repeat('a', f.width) + "OVERFLOW";
        const QByteArray b = encodeMsgInfoRec(r);
        ASSERT_EQ(b.size(), kMsgInfoRecSize);
        // The length byte must give the width, not the full length of the value.
        EXPECT_EQ(static_cast<unsigned char>(b[f.offset]), f.width);
        EXPECT_EQ(b.mid(f.offset + 1, f.width), QByteArray(f.width, 'a'));
        // The next field is untouched by the overflow.
        const TMsgInfoRec back = decodeMsgInfoRec(b.constData());
        EXPECT_EQ(back.*(f.member), repeat('a', f.width));
        TMsgInfoRec others = back;
        others.*(f.member) = QString();
        // Clearing the tested field must leave a default record, which shows the other strings
        // stayed empty and the options kept their defaults.
        EXPECT_EQ(others, TMsgInfoRec());
        // fittedMsgInfoRec must predict exactly what a write followed by a read produces.
        EXPECT_EQ(fittedMsgInfoRec(r), back);
    }
}

TEST(MsgInfoRec, LengthBytesAboveWidthAreClamped)
{
    RecordBuilder b = msgInfo28(sampleFields(), 'z');
    // The length byte claims 255 in a 16-wide field, so the reader takes 16 bytes: ANN plus 13 z
    // fill bytes; ToUser at offset 29 keeps its own length byte and is unaffected.
    b.strWithLength(12, 255, "ANN"); // FromUser, 16 wide: reads 16 characters
    // 255 equals the width of BccNames, so all of it is read: dora; plus 250 fill bytes.
    b.strWithLength(673, 255, "dora;");
    const TMsgInfoRec r = decodeMsgInfoRec(b.bytes().constData());
    EXPECT_EQ(r.FromUser, "ANN" + repeat('z', 13));
    EXPECT_EQ(r.ToUser, "BOB");
    EXPECT_EQ(r.BccNames, "dora;" + repeat('z', 250));
}

TEST(MsgInfoRec, RoundTripsFullWidthAnsiText)
{
    TMsgInfoRec r = sampleRec();
    // All 16 characters have Windows-1252 bytes, so nothing is replaced and the field is filled to
    // its width.
    r.FromUser = QString::fromUtf8("Jürgen Müller ÄÖ"); // exactly 16
    // 2 + 253 = 255 characters, the full width of ToNames.
    r.ToNames = QString::fromUtf8("é;") + repeat('n', 253);
    // Option values swapped from the sample show that Urgent and Receipt are not read from each
    // other's offset.
    r.Receipt = 1;
    r.Urgent = 2;
    EXPECT_EQ(decodeMsgInfoRec(encodeMsgInfoRec(r).constData()), r);
}

TEST(MsgInfoRec, UrgentAndReceiptOptions)
{
    // Urgent without receipt: 1 and 2; normal with receipt: 2 and 1.
    TMsgInfoRec urgent;
    urgent.Urgent = kOptionOn;
    TMsgInfoRec receipt;
    receipt.Receipt = kOptionOn;
    const QByteArray u = encodeMsgInfoRec(urgent);
    const QByteArray r = encodeMsgInfoRec(receipt);
    // kOptionOn is stored as 1, and the option left untouched keeps its default 2.
    EXPECT_EQ(u.mid(72, 8), QByteArray("\x01\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(r.mid(72, 8), QByteArray("\x02\0\0\0\x01\0\0\0", 8));

    // Readers test for 1 only: 0 and garbage mean off.
    for (qint32 v : {0, 2, 3, -1, 0x100}) {
        SCOPED_TRACE(v);
        MsgInfo28 f;
        f.urgent = v;
        f.receipt = v;
        const TMsgInfoRec d = decodeMsgInfoRec(msgInfo28(f).bytes().constData());
        EXPECT_FALSE(d.isUrgent()) << v;
        EXPECT_FALSE(d.receiptOwed()) << v;
    }
    MsgInfo28 on;
    on.urgent = 1;
    on.receipt = 1;
    const TMsgInfoRec d = decodeMsgInfoRec(msgInfo28(on).bytes().constData());
    EXPECT_TRUE(d.isUrgent());
    EXPECT_TRUE(d.receiptOwed());
}

TEST(MsgInfoRec, CheckedDecodeNeedsAWholeRecord)
{
    QByteArray two = msgInfo28(sampleFields()).bytes();
    MsgInfo28 second = sampleFields();
    second.toUser = "CARL";
    // Two records back to back, 1864 bytes, differing only in ToUser so a read from the wrong
    // offset shows.
    two += msgInfo28(second).bytes();

    ASSERT_TRUE(decodeMsgInfoRec(two, 0));
    EXPECT_EQ(decodeMsgInfoRec(two, 0)->ToUser, "BOB");
    ASSERT_TRUE(decodeMsgInfoRec(two, kMsgInfoRecSize));
    EXPECT_EQ(decodeMsgInfoRec(two, kMsgInfoRecSize)->ToUser, "CARL");
    // From offset 933 the record would end at byte 1865, one past the buffer, so the checked
    // decode refuses; a negative offset, a buffer one byte short and an empty buffer fail as well.
    EXPECT_FALSE(decodeMsgInfoRec(two, kMsgInfoRecSize + 1));
    EXPECT_FALSE(decodeMsgInfoRec(two, -1));
    EXPECT_FALSE(decodeMsgInfoRec(two.left(kMsgInfoRecSize - 1), 0));
    EXPECT_FALSE(decodeMsgInfoRec(QByteArray(), 0));
}

TEST(MsgInfoRec, CurrentLayoutNeedsWholeRecordAndTag)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool current;
    };
    MsgInfo28 v26 = sampleFields();
    v26.version = "2.6";
    MsgInfo28 v250 = sampleFields();
    v250.version = "2.5.0";
    MsgInfo28 v28x = sampleFields();
    v28x.version = "2.8x";
    // A buffer holds the current layout only if it has at least 932 bytes and its tag field holds
    // exactly 2.8 behind length byte 3; trailing bytes do not matter.
    const QByteArray good = msgInfo28(sampleFields());
    // The last case stores the characters 2.8 but a length byte of 2, so the tag reads as 2. and
    // is rejected.
    const Case cases[] = {
        {"2.8", good, true},
        {"2.8 with more bytes", good + "tail", true},
        {"cut short", good.left(kMsgInfoRecSize - 1), false},
        {"empty file", QByteArray(), false},
        {"2.6", msgInfo28(v26), false},
        {"2.5.0", msgInfo28(v250), false},
        {"longer tag", msgInfo28(v28x), false},
        {"no tag", QByteArray(kMsgInfoRecSize, '\0'), false},
        {"tag behind a length byte of 2", RecordBuilder(kMsgInfoRecSize).strWithLength(0, 2, "2.8"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCurrentLayout(c.bytes), c.current) << c.name;
    }
}

// ---- SentAt -------------------------------------------------------------------

TEST(SentAt, StoredFormIsYearFirstWith24HourClock)
{
    // Fields are zero-padded on a 24-hour clock, so 17:30 stays 17:30 and 9:05 becomes 09:05; an
    // invalid QDateTime gives an empty string.
    EXPECT_EQ(SentAt(QDateTime(QDate(2008, 12, 1), QTime(17, 30, 0))), "2008/12/01 17:30:00");
    EXPECT_EQ(SentAt(QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))), "2008/02/24 09:05:00");
    EXPECT_EQ(SentAt(QDateTime(QDate(2009, 1, 1), QTime(0, 0, 7))), "2009/01/01 00:00:07");
    EXPECT_EQ(SentAt(QDateTime()), "");
}

TEST(SentAt, StoredValuesSortInTimeOrder)
{
    const QDateTime times[] = {
        QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0)),  QDateTime(QDate(2008, 2, 24), QTime(10, 0, 0)),
        QDateTime(QDate(2008, 2, 24), QTime(13, 0, 0)), QDateTime(QDate(2008, 12, 1), QTime(17, 30, 0)),
        QDateTime(QDate(2009, 1, 1), QTime(0, 0, 0)),
    };
    // Fixed-width, zero-padded, year-first strings compare byte by byte in the same order as the
    // times they hold, so each adjacent pair must come out strictly rising.
    for (size_t i = 0; i + 1 < std::size(times); ++i) {
        SCOPED_TRACE(i);
        const QByteArray a = SentAt(times[i]).toLatin1();
        const QByteArray b = SentAt(times[i + 1]).toLatin1();
        EXPECT_LT(a, b) << a.constData() << " / " << b.constData();
    }
    // Month 02 sorts before 12 only because of the zero padding.
    EXPECT_LT(QByteArray("2008/02/24 09:05:00"), QByteArray("2008/12/01 17:30:00"));
}

TEST(SentAt, ShowAndStoreSwapTheDateLayouts)
{
    struct Case {
        QString stored, shown;
    };
    const Case cases[] = {
        {"2008/02/24 09:05:00", "02/24/2008 09:05:00"},
        {"2008/12/01 17:30:00", "12/01/2008 17:30:00"},
        {"2001/04/20", "04/20/2001"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // ShowDateTime moves the year from the front to the back and StoreDateTime moves it
        // forward again, for date-only values and empty strings too.
        EXPECT_EQ(ShowDateTime(c.stored), c.shown) << c.stored.toStdString();
        EXPECT_EQ(StoreDateTime(c.shown), c.stored) << c.shown.toStdString();
    }
}

TEST(SentAt, ShowCutsTo22Characters)
{
    // Both directions cut the result to 22 characters, the width of the SentAt field, so the
    // rearranged text ends in an.
    EXPECT_EQ(ShowDateTime("2008/02/24 09:05:00 and more"), "02/24/2008 09:05:00 an");
    EXPECT_EQ(StoreDateTime("02/24/2008 09:05:00 and more"), "2008/02/24 09:05:00 an");
    // A short or odd stored value is rearranged without checks.
    EXPECT_EQ(ShowDateTime("2008"), "//2008");
}
