/*
 * Checks how older mailbox record layouts become the current TMsgInfoRec. Each fixed-size legacy
 * record is decoded at its own offsets, and name lists are unpacked from the "^"/"$" notation.
 * Folder files are detected and converted through a chain that falls back one layout at a time,
 * Outbox files are converted strictly by one layout, and single queue info files are read per
 * reader. The helpers in the anonymous namespace build field sets that msgInfoNN and RecordBuilder
 * turn into raw bytes. Each test feeds those bytes to the parsers, loaders or the piecewise
 * CurrentFolderDecoder and compares records, status and the message boxes shown.
 */
#include "store/legacy_formats.h"

#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// Gives n copies of c, for texts long enough to fill a field, such as the 250-byte texts in the
// 2.0 and 1.5 tests.
QByteArray repeat(char c, int n) { return QByteArray(n, c); }

// A 2.6 field set whose text file name carries a drive and folders and whose recipients use the
// packed "^...^$" notation, so a conversion can show the name cut to "4711.TMS" and the list
// turned into "ANN;BOB;".
MsgInfo26 ann26()
{
    MsgInfo26 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.receipt = 1;
    f.textFileName = "C:\\OLD\\MAILBOX\\4711.TMS";
    f.toNames = "ANN^BOB^$";
    return f;
}

// A 2.5 field set whose version tag is a parameter, because the same layout is expected to hold
// "2.5.0" and "2.1.0" records and a mis-tagged "2.6" one; its network path is expected to come out
// as "815.tms".
MsgInfo25 ann25(const QByteArray &tag = "2.5.0")
{
    MsgInfo25 f;
    f.version = tag;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.textFileName = "\\\\SRV\\MAIL\\815.tms";
    f.toNames = "BOB^$";
    return f;
}

// A 2.0 field set whose message text is carried inline in two parts instead of in a text file; the
// defaults join to "Hello world", which the queue test checks as InlineText1 + InlineText2.
MsgInfo20 ann20(const QByteArray &text1 = "Hello ", const QByteArray &text2 = "world")
{
    MsgInfo20 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.text1 = text1;
    f.text2 = text2;
    return f;
}

// A 1.5 field set with one inline text field; urgent is 2 here, unlike the other builders, so a
// decode that misplaces the field cannot pass by chance.
MsgInfo15 ann15(const QByteArray &text)
{
    MsgInfo15 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 2;
    f.text = text;
    return f;
}

// A current-layout field set that differs only by its send time, which the folder tests use to
// tell records apart after parsing.
MsgInfo28 bob28(const QByteArray &sentAt)
{
    MsgInfo28 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = sentAt;
    f.textFileName = "1.tms";
    return f;
}

} // namespace

// ---- records

TEST(LegacyRecords, EveryLayoutIsReadAtItsOwnOffsetsAndIgnoresSpareBytes)
{
    // Filled with 'x' so that a field read from the wrong place or past its
    // length byte shows.
    const TMsgInfoRec26 r26 = decodeMsgInfoRec26(msgInfo26(ann26(), 'x').bytes().constData());
    // ann26 sets no version, yet "2.6" reads back, so the tag comes from the bytes msgInfo26
    // writes.
    EXPECT_EQ(r26.Version, "2.6");
    EXPECT_EQ(r26.FromUser, "ANN");
    EXPECT_EQ(r26.ToUser, "BOB");
    EXPECT_EQ(r26.SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(r26.Urgent, 1);
    EXPECT_EQ(r26.Receipt, 1);
    EXPECT_EQ(r26.TextFileName, "C:\\OLD\\MAILBOX\\4711.TMS");
    EXPECT_EQ(r26.ToNames, "ANN^BOB^$");

    // The tag "2.1.0" is passed in to show that the 2.5 decoder returns the version field as
    // written.
    const TMsgInfoRec25 r25 = decodeMsgInfoRec25(msgInfo25(ann25("2.1.0"), 'x').bytes().constData());
    EXPECT_EQ(r25.Version, "2.1.0");
    EXPECT_EQ(r25.FromUser, "ANN");
    EXPECT_EQ(r25.ToUser, "BOB");
    EXPECT_EQ(r25.SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(r25.Urgent, 1);
    EXPECT_EQ(r25.TextFileName, "\\\\SRV\\MAIL\\815.tms");
    EXPECT_EQ(r25.ToNames, "BOB^$");

    // Text1 keeps its trailing space: "Hello " is read by its length byte, not trimmed.
    const TMsgInfoRec20 r20 = decodeMsgInfoRec20(msgInfo20(ann20(), 'x').bytes().constData());
    EXPECT_EQ(r20.FromUser, "ANN");
    EXPECT_EQ(r20.ToUser, "BOB");
    EXPECT_EQ(r20.SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(r20.Urgent, 1);
    EXPECT_EQ(r20.Text1, "Hello ");
    EXPECT_EQ(r20.Text2, "world");

    const TMsgInfoRec15 r15 = decodeMsgInfoRec15(msgInfo15(ann15("Lunch?"), 'x').bytes().constData());
    EXPECT_EQ(r15.FromUser, "ANN");
    EXPECT_EQ(r15.ToUser, "BOB");
    EXPECT_EQ(r15.SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(r15.Urgent, 2);
    EXPECT_EQ(r15.Text, "Lunch?");
}

TEST(LegacyRecords, UnpackNames)
{
    // Each case pairs an input with what UnpackNames should return: "^" separators become ";", the
    // closing "$" is dropped, and a list already in the ";" notation is returned as is, which is
    // why "CASH$;" keeps its "$".
    const struct {
        const char *in, *out;
    } cases[] = {
        {"ANN^BOB^$", "ANN;BOB;"},
        {"ANN;BOB;", "ANN;BOB;"},
        {"BOB^$", "BOB;"},
        {"ANN^(g)SALES^$", "ANN;(g)SALES;"},
        {"", ""},
        // The current notation passes unchanged, a "$" in a name included.
        {"CASH$;ANN;", "CASH$;ANN;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UnpackNames(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

// ---- folder files

TEST(LegacyFolders, CurrentFilesAreNotConverted)
{
    // An empty file needs no conversion and counts as current.
    EXPECT_EQ(folderConverterFor(QByteArray()), FolderLayout::Current);
    // Two current records back to back; both the detector and the parser see the current layout
    // and keep the records in order.
    const QByteArray two
        = msgInfo28(bob28("2008/01/01 10:00:00")).bytes() + msgInfo28(bob28("2008/01/02 10:00:00")).bytes();
    EXPECT_EQ(folderConverterFor(two), FolderLayout::Current);
    const FolderParse p = parseFolderFile(two);
    EXPECT_EQ(p.status, FolderParse::Current);
    ASSERT_EQ(p.msgs.size(), 2u);
    EXPECT_EQ(p.msgs[1].rec.SentAt, "2008/01/02 10:00:00");
    // bob28 sets no version, so "2.8" here comes from the record bytes.
    EXPECT_EQ(p.msgs[1].rec.Version, "2.8");
}

TEST(LegacyFolders, ConvertsTwoSixRecords)
{
    // Three identical 2.6 records; the first is checked field by field against what folder
    // conversion produces.
    const QByteArray file = msgInfo26(ann26()).bytes() + msgInfo26(ann26()).bytes() + msgInfo26(ann26()).bytes();
    EXPECT_EQ(folderConverterFor(file), FolderLayout::V26);
    const FolderParse p = parseFolderFile(file);
    ASSERT_EQ(p.status, FolderParse::Converted);
    EXPECT_EQ(p.layout, FolderLayout::V26);
    ASSERT_EQ(p.msgs.size(), 3u);
    const TMsgInfoRec &r = p.msgs[0].rec;
    EXPECT_EQ(r.Version, "2.6");
    EXPECT_EQ(r.FromUser, "ANN");
    EXPECT_EQ(r.ToUser, "BOB");
    EXPECT_EQ(r.SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(r.Urgent, 1);
    EXPECT_EQ(r.Receipt, 1);
    // The drive and folders are dropped and only the file name is kept.
    EXPECT_EQ(r.TextFileName, "4711.TMS");
    // Folder conversion unpacks the list, unlike the Outbox conversion further down, which keeps
    // "ANN^BOB^$".
    EXPECT_EQ(r.ToNames, "ANN;BOB;");
    // A 2.6 record has no copy lists, so both come out empty.
    EXPECT_EQ(r.CcNames, "");
    EXPECT_EQ(r.BccNames, "");
    EXPECT_EQ(p.msgs[0].inlineText, "");
}

TEST(LegacyFolders, ConvertsTwoFiveAndTwoOneRecords)
{
    // Both tags land in the V25 layout, while Version keeps the tag read from the file.
    for (const QByteArray &tag : {QByteArray("2.5.0"), QByteArray("2.1.0")}) {
        SCOPED_TRACE(tag.toStdString());
        const QByteArray file = msgInfo25(ann25(tag)).bytes() + msgInfo25(ann25(tag)).bytes();
        const FolderParse p = parseFolderFile(file);
        ASSERT_EQ(p.status, FolderParse::Converted) << tag.constData();
        EXPECT_EQ(p.layout, FolderLayout::V25);
        ASSERT_EQ(p.msgs.size(), 2u);
        EXPECT_EQ(p.msgs[0].rec.Version, QString::fromLatin1(tag));
        // ann25 assigns no receipt; the converted record holds 2.
        EXPECT_EQ(p.msgs[0].rec.Receipt, 2);
        EXPECT_EQ(p.msgs[0].rec.TextFileName, "815.tms");
        EXPECT_EQ(p.msgs[0].rec.ToNames, "BOB;");
    }
}

TEST(LegacyFolders, TwoNoughtRecordsKeepTheirWholeText)
{
    // 250 bytes in each half; the converted inlineText must hold all 500, t1 before t2.
    const QByteArray t1 = repeat('a', 250), t2 = repeat('b', 250);
    const FolderParse p = parseFolderFile(msgInfo20(ann20(t1, t2)).bytes());
    ASSERT_EQ(p.status, FolderParse::Converted);
    EXPECT_EQ(p.layout, FolderLayout::V20);
    ASSERT_EQ(p.msgs.size(), 1u);
    const TMsgInfoRec &r = p.msgs[0].rec;
    EXPECT_EQ(r.Version, "2.0");
    EXPECT_EQ(r.Receipt, 2);
    EXPECT_EQ(r.Urgent, 1);
    EXPECT_EQ(r.TextFileName, "");
    EXPECT_EQ(r.ToNames, "BOB"); // the recipient alone, as the older clients convert it
    EXPECT_EQ(p.msgs[0].inlineText, QString::fromLatin1(t1 + t2));
}

TEST(LegacyFolders, ThreeOldestRecordsOfNineHundredFortyEightBytes)
{
    // 948 bytes: the first 932-byte read succeeds and its "tag" is the
    // sender's name, so the "2.0" converter is tried before the oldest one.
    const QByteArray file = msgInfo15(ann15("one")).bytes() + msgInfo15(ann15("two")).bytes()
        + msgInfo15(ann15(repeat('c', 250))).bytes();
    // 3 × 316 = 948, more than the 932 bytes of one current record, so the first probe read does
    // succeed.
    ASSERT_EQ(file.size(), 948);
    // Detection alone stops at V20; only the parse, by falling further down the chain, reaches
    // V15.
    EXPECT_EQ(folderConverterFor(file), FolderLayout::V20);
    const FolderParse p = parseFolderFile(file);
    ASSERT_EQ(p.status, FolderParse::Converted);
    EXPECT_EQ(p.layout, FolderLayout::V15);
    ASSERT_EQ(p.msgs.size(), 3u);
    EXPECT_EQ(p.msgs[0].rec.Version, "1.5");
    EXPECT_EQ(p.msgs[1].inlineText, "two");
    // The 250-character text of the last record survives whole.
    EXPECT_EQ(p.msgs[2].inlineText, QString(250, QLatin1Char('c')));
    EXPECT_EQ(p.msgs[2].rec.ToNames, "BOB");
}

TEST(LegacyFolders, AFailedReadHandsTheWholeFileDown)
{
    // Tagged "2.6" but of 416-byte records: the "2.5" converter reads it.
    MsgInfo25 odd = ann25("2.6");
    const QByteArray file26as25 = msgInfo25(odd).bytes() + msgInfo25(odd).bytes();
    // Preset to Current, so the check shows that convertFolderFrom wrote back the layout that
    // finally read the file.
    FolderLayout used = FolderLayout::Current;
    // Starting at V26 on 416-byte records, the 2.6 read fails and the same bytes go to the next
    // layout down.
    auto msgs = convertFolderFrom(FolderLayout::V26, file26as25, &used);
    ASSERT_TRUE(msgs);
    EXPECT_EQ(used, FolderLayout::V25);
    // The tag stays "2.6" although V25 read the record, because Version is taken from the bytes.
    EXPECT_EQ(msgs->at(0).rec.Version, "2.6");

    // A "2.0" record whose sender happens to read as "2.6" goes all the way down.
    MsgInfo20 named = ann20();
    // With "2.6" as sender the record reads as tagged "2.6", yet the chain is expected to end at
    // V20.
    named.fromUser = "2.6";
    msgs = convertFolderFrom(FolderLayout::V26, msgInfo20(named).bytes(), &used);
    ASSERT_TRUE(msgs);
    EXPECT_EQ(used, FolderLayout::V20);

    // No layout below the oldest.
    EXPECT_FALSE(convertFolderFrom(FolderLayout::V15, QByteArray(317, 'x')));
}

TEST(LegacyFolders, OldestRecordsAreNotMistakenForTwoNoughtOnes)
{
    // 142 records of 316 bytes are exactly 79 records of 568: the length
    // bytes of real "2.0" records never exceed their fields.
    QByteArray file;
    // 142 × 316 = 44872 = 79 × 568, so the size alone fits both the 1.5 and the 2.0 layout, and
    // the parse must reject the 2.0 reading on the record contents.
    for (int i = 0; i < 142; ++i)
        file += msgInfo15(ann15(repeat('A', 200))).bytes();
    ASSERT_EQ(file.size() % 568, 0);
    const FolderParse p = parseFolderFile(file);
    ASSERT_EQ(p.status, FolderParse::Converted);
    EXPECT_EQ(p.layout, FolderLayout::V15);
    EXPECT_EQ(p.msgs.size(), 142u);
}

TEST(LegacyFolders, UnreadableFilesAreInvalidOrSalvaged)
{
    // Neither 1000 bytes of 0xff nor ten zero bytes match any layout, and 500 bytes of a 932-byte
    // record hold no whole record, so all three are Invalid.
    EXPECT_EQ(parseFolderFile(QByteArray(1000, '\xff')).status, FolderParse::Invalid);
    EXPECT_EQ(parseFolderFile(QByteArray(10, '\0')).status, FolderParse::Invalid);
    EXPECT_EQ(parseFolderFile(msgInfo28(bob28("2008/01/01 10:00:00")).bytes().left(500)).status, FolderParse::Invalid);

    // Cut in the middle of its last record: the whole records stay readable.
    const QByteArray a = msgInfo28(bob28("2008/01/01 10:00:00")).bytes();
    const QByteArray b = msgInfo28(bob28("2008/01/02 10:00:00")).bytes();
    // 932 + 932 + 100 bytes: the trailing 100 are dropped, and the status is Salvaged rather than
    // Current.
    FolderParse p = parseFolderFile(a + b + b.left(100));
    EXPECT_EQ(p.status, FolderParse::Salvaged);
    EXPECT_EQ(p.msgs.size(), 2u);

    // A damaged record between two good ones is skipped.
    p = parseFolderFile(a + QByteArray(932, '\x7f') + b);
    EXPECT_EQ(p.status, FolderParse::Salvaged);
    ASSERT_EQ(p.msgs.size(), 2u);
    EXPECT_EQ(p.msgs[1].rec.SentAt, "2008/01/02 10:00:00");
}

// The current layout read piece by piece gives exactly the whole-file parse,
// however the pieces fall; every other file is left to that parse.
TEST(LegacyFolders, PiecesDecodeToWhatTheWholeFileParses)
{
    // b differs from the other records in each kind of string the decoder handles: a byte outside
    // ASCII, a path to cut down and filled recipient lists.
    MsgInfo28 named = bob28("2008/01/03 10:00:00");
    named.fromUser = "J\x80RGEN";       // a Windows-1252 byte of its own
    named.textFileName = "C:\\OLD\\7.tms"; // reduced to its name
    named.toNames = "ANN;BOB;";
    named.ccNames = "CARL;";
    const QByteArray a = msgInfo28(bob28("2008/01/01 10:00:00")).bytes();
    const QByteArray b = msgInfo28(named, 'x').bytes(); // spare bytes hold garbage
    // c carries a length byte above its field's width, the case checked at the end of this test.
    const QByteArray c = RecordBuilder(msgInfo28(bob28("2008/01/02 10:00:00"))).strWithLength(12, 40, "ANN");
    // Current files, cut ones, damaged ones and each older layout, so both outcomes are covered: a
    // decode equal to the parse, or none at all.
    const struct {
        const char *what;
        QByteArray file;
    } files[] = {
        {"empty", QByteArray()},
        {"current", a + b + c + b + a},
        {"not a multiple of the record size", a + b + c.left(100)},
        {"cut inside its first record", a.left(500)},
        {"a damaged record in the middle", a + QByteArray(932, '\x7f') + b},
        {"a 2.6 record after current ones", a + b + msgInfo26(ann26()).bytes()},
        {"2.6", msgInfo26(ann26()).bytes() + msgInfo26(ann26()).bytes()},
        {"2.5", msgInfo25(ann25()).bytes()},
        {"2.0", msgInfo20(ann20()).bytes() + msgInfo20(ann20()).bytes()},
        {"oldest", msgInfo15(ann15("one")).bytes() + msgInfo15(ann15("two")).bytes()},
        {"garbage", QByteArray(1000, '\xff')},
    };
    for (const auto &f : files) {
        const FolderParse whole = parseFolderFile(f.file);
        // Sizes around 932, the record size, make records end before, at and after a piece
        // boundary; 1 and 7 split every field; size + 1 feeds the whole file in one call.
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(931), qsizetype(932), qsizetype(933),
                                      qsizetype(2 * 932), f.file.size() + 1}) {
            SCOPED_TRACE(std::string(f.what) + ", pieces of " + std::to_string(piece));
            CurrentFolderDecoder decoder;
            // reserveFor gets the full size before any piece arrives.
            decoder.reserveFor(f.file.size());
            bool fed = true;
            // Feeding stops at the first piece the decoder refuses, and finish then gives the
            // outcome.
            for (qsizetype off = 0; off < f.file.size() && fed; off += piece)
                fed = decoder.feed(QByteArrayView(f.file.constData() + off, std::min(piece, f.file.size() - off)));
            const auto recs = decoder.finish();
            // Any file the whole-file parse does not call Current, salvaged ones included, must
            // give no result from finish, which leaves it to parseFolderFile.
            if (whole.status != FolderParse::Current) {
                EXPECT_FALSE(recs.has_value());
                continue;
            }
            ASSERT_TRUE(recs.has_value());
            ASSERT_EQ(recs->size(), whole.msgs.size());
            for (size_t i = 0; i < recs->size(); ++i)
                EXPECT_EQ(recs->at(i), whole.msgs[i].rec) << i;
        }
    }
    const FolderParse current = parseFolderFile(a + b + c + b + a);
    ASSERT_EQ(current.status, FolderParse::Current);
    // The byte 0x80 comes back as U+20AC, so FromUser is decoded as Windows-1252.
    EXPECT_EQ(current.msgs[1].rec.FromUser, QString::fromUtf8("J\u20acRGEN"));
    // The folders of "C:\OLD\7.tms" are dropped.
    EXPECT_EQ(current.msgs[1].rec.TextFileName, "7.tms");
    EXPECT_EQ(current.msgs[2].rec.FromUser, "ANN" + QString(13, QChar(0))); // a length byte above the width counts as the width
}

// Fixture giving a mailbox directory (inMailbox, put, get) and a Station st whose ui collects the
// message boxes shown.
class LegacyLoaders : public MailboxFixture {};

TEST_F(LegacyLoaders, OldFolderConvertersReportTheirOpenFailure)
{
    QDir().mkpath(inMailbox("OLD.mbx")); // a directory: exists, but does not read
    // Each loader has its own error number, 0027 down to 0024 for 2.6 down to 1.5, and shows it in
    // an Error box.
    const struct {
        OldFolderLoad (*load)(Workstation &, const QString &);
        const char *message;
    } cases[] = {
        {LoadOldFolder26, "Error 0027: File access error on old message file"},
        {LoadOldFolder25, "Error 0026: File access error on old message file"},
        {LoadOldFolder20, "Error 0025: File access error on old message file"},
        {LoadOldFolder15, "Error 0024: File access error on old message file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Boxes are cleared before each loader, so each case counts only its own.
        st.ui.clear();
        const OldFolderLoad r = c.load(st.ws, inMailbox("OLD.mbx"));
        EXPECT_EQ(r.status, OldFolderLoad::OpenFailed);
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text, c.message);
    }
}

TEST_F(LegacyLoaders, OldFolderConvertersChainAndGiveUpWithTheInvalidMessage)
{
    // A 1.5 file handed to the 2.6 loader is converted down the chain to V15, with no box shown.
    put(inMailbox("OLD.mbx"), msgInfo15(ann15("x")).bytes());
    OldFolderLoad r = LoadOldFolder26(st.ws, inMailbox("OLD.mbx"));
    EXPECT_EQ(r.status, OldFolderLoad::Loaded);
    EXPECT_EQ(r.layout, FolderLayout::V15);
    EXPECT_TRUE(st.ui.boxes.empty());

    // 317 bytes of 'x' fit no layout from 2.0 down. The loader shows a Plain box, not an Error
    // one, and the file on disk must be left unchanged.
    put(inMailbox("BAD.mbx"), QByteArray(317, 'x'));
    r = LoadOldFolder20(st.ws, inMailbox("BAD.mbx"));
    EXPECT_EQ(r.status, OldFolderLoad::Invalid);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(st.ui.boxes[0].text, "Error 0004: Invalid message file encountered.");
    EXPECT_EQ(get(inMailbox("BAD.mbx")), QByteArray(317, 'x'));
}

// ---- Outbox files

TEST(LegacyOutbox, ConvertsWithoutUnpackingAndReducesTextFileNames)
{
    const QByteArray file = msgInfo26(ann26()).bytes() + msgInfo26(ann26()).bytes();
    auto recs = convertOldOutbox(FolderLayout::V26, file);
    ASSERT_TRUE(recs);
    ASSERT_EQ(recs->size(), 2u);
    const TMsgInfoRec &r = recs->at(0);
    // Outbox conversion stamps the current version "2.8", unlike folder conversion, which keeps
    // the old tag.
    EXPECT_EQ(r.Version, "2.8");
    EXPECT_EQ(r.Receipt, 1);
    EXPECT_EQ(r.Urgent, 1);
    EXPECT_EQ(r.TextFileName, "4711.TMS");
    // ToNames stays in the packed notation.
    EXPECT_EQ(r.ToNames, "ANN^BOB^$");
    EXPECT_EQ(r.CcNames, "");

    for (const QByteArray &tag : {QByteArray("2.5.0"), QByteArray("2.1.0")}) {
        SCOPED_TRACE(tag.toStdString());
        recs = convertOldOutbox(FolderLayout::V25, msgInfo25(ann25(tag)).bytes());
        ASSERT_TRUE(recs) << tag.constData();
        EXPECT_EQ(recs->at(0).Receipt, 2);
        EXPECT_EQ(recs->at(0).TextFileName, "815.tms");
    }
    // An empty file converts to an empty list, not to a failure.
    EXPECT_TRUE(convertOldOutbox(FolderLayout::V26, QByteArray())->empty());
}

TEST(LegacyOutbox, RefusesForeignTagsAndCutRecords)
{
    // Every record must carry the layout's own tag: one "2.5.0" record after a good 2.6 one
    // refuses the whole file.
    MsgInfo26 other = ann26();
    other.version = "2.5.0";
    EXPECT_FALSE(convertOldOutbox(FolderLayout::V26, msgInfo26(ann26()).bytes() + msgInfo26(other).bytes()));
    // 419 bytes is short of a whole 2.6 record, and 416 bytes cut from a 2.6 record do not pass as
    // a 2.5 one.
    EXPECT_FALSE(convertOldOutbox(FolderLayout::V26, msgInfo26(ann26()).bytes().left(419)));
    EXPECT_FALSE(convertOldOutbox(FolderLayout::V25, msgInfo26(ann26()).bytes().left(416)));
    // Even a well-formed 2.0 record gets no Outbox conversion.
    EXPECT_FALSE(convertOldOutbox(FolderLayout::V20, msgInfo20(ann20()).bytes()));
}

TEST_F(LegacyLoaders, OutboxLoadersReportAndLeaveTheListEmpty)
{
    const QString path = inMailbox("_oBOB.mbx");
    // recs starts with one placeholder; after a good 2.6 file of one record it holds one, and no
    // box appears.
    std::vector<TMsgInfoRec> recs{TMsgInfoRec{}};

    put(path, msgInfo26(ann26()).bytes());
    LoadOldOutbox26(st.ws, path, recs);
    EXPECT_EQ(recs.size(), 1u);
    EXPECT_TRUE(st.ui.boxes.empty());

    const struct {
        void (*load)(Workstation &, const QString &, std::vector<TMsgInfoRec> &);
        QByteArray contents; // empty: the file is missing
        const char *message;
    } cases[] = {
        {LoadOldOutbox26, {}, "Error in LoadOldOutbox26(): File access error on Outbox file"},
        {LoadOldOutbox25, {}, "Error in LoadOldOutbox25(): File access error on Outbox file"},
        {LoadOldOutbox26, msgInfo25(ann25()).bytes(),
         "Error in LoadOldOutbox26(): Unable to read Outbox.  Contents will be deleted."},
        {LoadOldOutbox25, msgInfo26(ann26()).bytes(),
         "Error in LoadOldOutbox25(): Unable to read Outbox.  Contents will be deleted."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        QFile::remove(path);
        if (!c.contents.isEmpty())
            put(path, c.contents);
        st.ui.clear();
        // Three placeholders before each call, so the empty check shows that the loader cleared
        // the list on failure.
        recs.assign(3, TMsgInfoRec{});
        c.load(st.ws, path, recs);
        EXPECT_TRUE(recs.empty()) << c.message;
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text, c.message);
    }
}

// ---- queue info files

TEST(LegacyQueue, CurrentRecords)
{
    MsgInfo28 f = bob28("2008/02/24 09:05:00");
    // A name with parent-folder steps and backslashes; reading keeps only its last part.
    f.textFileName = "..\\..\\etc\\passwd";
    const auto m = readQueueBytes(msgInfo28(f).bytes(), QueueReader::Window);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->layout, QueueLayout::Current);
    EXPECT_EQ(m->rec.Version, "2.8");
    EXPECT_EQ(m->rec.TextFileName, "passwd"); // never a path out of the queue
}

TEST(LegacyQueue, TwoSixReceiptDependsOnTheReader)
{
    const QByteArray file = msgInfo26(ann26()).bytes();
    // The same 2.6 bytes through both readers differ only in Receipt: Window gives 2 and Poll
    // keeps 1.
    const auto w = readQueueBytes(file, QueueReader::Window);
    const auto p = readQueueBytes(file, QueueReader::Poll);
    ASSERT_TRUE(w && p);
    EXPECT_EQ(w->layout, QueueLayout::V26);
    EXPECT_EQ(w->rec.Version, "2.6");
    EXPECT_EQ(w->rec.Receipt, 2); // the window sends no receipt for an older message
    EXPECT_EQ(p->rec.Receipt, 1);
    EXPECT_EQ(w->rec.TextFileName, "4711.TMS");
    EXPECT_EQ(w->rec.ToNames, "ANN^BOB^$"); // unpacked when shown
    EXPECT_EQ(w->rec.CcNames, "");
    EXPECT_EQ(w->rec.BccNames, "");

    // A longer file tagged "2.6" is read by the "2.6" reader as well.
    const auto padded = readQueueBytes(file + QByteArray(600, '\0'), QueueReader::Window);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->layout, QueueLayout::V26);
}

TEST(LegacyQueue, TwoOneIsReadByTheTwoFiveReader)
{
    for (const QByteArray &tag : {QByteArray("2.1.0"), QByteArray("2.5.0")}) {
        SCOPED_TRACE(tag.toStdString());
        const QByteArray file = msgInfo25(ann25(tag)).bytes();
        // 416 bytes is one 2.5 record; the inner loop also tries it with 600 trailing bytes, which
        // must still read as V25.
        ASSERT_EQ(file.size(), 416);
        for (const QByteArray &bytes : {file, file + QByteArray(600, 'z')}) {
            SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
            const auto m = readQueueBytes(bytes, QueueReader::Poll);
            ASSERT_TRUE(m) << tag.constData();
            EXPECT_EQ(m->layout, QueueLayout::V25);
            EXPECT_EQ(m->rec.Version, QString::fromLatin1(tag));
            EXPECT_EQ(m->rec.Receipt, 2);
            EXPECT_EQ(m->rec.TextFileName, "815.tms");
        }
    }
}

TEST(LegacyQueue, TwoNoughtKeepsItsTextAndNamesItsRecipient)
{
    const QByteArray file = msgInfo20(ann20()).bytes();
    // Window leaves ToNames packed as "BOB^$", while Poll gives it unpacked; the text comes back
    // in two inline halves, not in a text file.
    const auto w = readQueueBytes(file, QueueReader::Window);
    const auto p = readQueueBytes(file, QueueReader::Poll);
    ASSERT_TRUE(w && p);
    EXPECT_EQ(w->layout, QueueLayout::V20);
    EXPECT_EQ(w->rec.Version, "2.0");
    EXPECT_EQ(w->rec.FromUser, "ANN");
    EXPECT_EQ(w->rec.TextFileName, "");
    EXPECT_EQ(w->rec.Receipt, 2);
    EXPECT_EQ(w->rec.ToNames, "BOB^$");
    EXPECT_EQ(UnpackNames(w->rec.ToNames), "BOB;");
    EXPECT_EQ(p->rec.ToNames, "BOB;");
    EXPECT_EQ(w->InlineText1 + w->InlineText2, "Hello world");
}

TEST(LegacyQueue, WhatNoReaderCanRead)
{
    const QByteArray current = msgInfo28(bob28("2008/02/24 09:05:00")).bytes();
    // A "2.8" record cut short fits no layout, whatever its length.
    for (const int len : {931, 600, 420, 417, 416, 300, 12}) {
        SCOPED_TRACE(len);
        EXPECT_FALSE(readQueueBytes(current.left(len), QueueReader::Window)) << len;
    }
    EXPECT_FALSE(readQueueBytes(QByteArray(), QueueReader::Poll));
    // 200 bytes is too short, and 1000 filler bytes match no layout.
    EXPECT_FALSE(readQueueBytes(QByteArray(200, 'q'), QueueReader::Poll));
    EXPECT_FALSE(readQueueBytes(QByteArray(1000, '\xff'), QueueReader::Poll));
    // A "2.6" record cut to 416 bytes is no "2.5" record.
    EXPECT_FALSE(readQueueBytes(msgInfo26(ann26()).bytes().left(416), QueueReader::Window));
}

TEST(LegacyQueue, ChainsStartWhereTheirReaderIs)
{
    const QByteArray f26 = msgInfo26(ann26()).bytes();
    const QByteArray f20 = msgInfo20(ann20()).bytes();
    // A chain started at V26 or V25 still reaches V20 for a 2.0 record, but one started at V25,
    // V20 or Current never climbs back up to read a 2.6 record.
    const auto from26 = convertQueueFrom(QueueLayout::V26, f20, QueueReader::Window);
    const auto from25 = convertQueueFrom(QueueLayout::V25, f20, QueueReader::Window);
    ASSERT_TRUE(from26 && from25);
    EXPECT_EQ(from26->layout, QueueLayout::V20);
    EXPECT_EQ(from25->layout, QueueLayout::V20);
    EXPECT_FALSE(convertQueueFrom(QueueLayout::V25, f26, QueueReader::Window)); // no "2.5" record
    EXPECT_FALSE(convertQueueFrom(QueueLayout::V20, f26, QueueReader::Window));
    EXPECT_FALSE(convertQueueFrom(QueueLayout::Current, f26, QueueReader::Window));
}
