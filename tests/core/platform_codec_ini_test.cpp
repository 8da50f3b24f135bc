/*
 * Tests two platform pieces: conversion between code-page bytes and QString, and IniProfile, which
 * reads and writes a settings file through a FaultyFiles hook object. The codec tests check that
 * every byte round-trips, that characters the code page cannot hold become '?', and how those
 * characters are found and quoted. IniTest gives each test a fresh temporary directory with a
 * profile on NORVANE.INI inside it. Its put and contents helpers reach the file with QFile rather
 * than through the hooks, so tests can plant bytes and check exactly what was written. Counters on
 * FaultyFiles show how many renames and syncs each kind of write costs.
 */
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ini_profile.h"
#include "support/faulty_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

TEST(Codec, EveryByteRoundTrips)
{
    // All 256 byte values, including bytes the code page leaves undefined; each must become
    // exactly one QChar and come back unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = nv::fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(nv::toAnsi(text), all);
}

TEST(Codec, HighCodesMapToTheirCharacters)
{
    // Four high bytes each become the single character given here as UTF-8, and toAnsi maps that
    // character back to its byte.
    EXPECT_EQ(nv::fromAnsi(QByteArray("\x80\x8a\x9f\xe9", 4)), QString::fromUtf8("\xe2\x82\xac\xc5\xa0\xc5\xb8\xc3\xa9"));
    EXPECT_EQ(nv::toAnsi(QString::fromUtf8("\xe2\x82\xac")), QByteArray("\x80"));
    // Characters outside the code page, a surrogate pair among them, become one '?' each.
    EXPECT_EQ(nv::toAnsi(QString::fromUtf8("a\xe4\xb8\xad" "b\xf0\x9f\x98\x80" "c")), QByteArray("a?b?c"));
}

TEST(Codec, TellsWhichCharactersTheCodePageCannotHold)
{
    // A literal "?" fits, so a question mark in text is not taken as a sign that something could
    // not be held.
    EXPECT_TRUE(nv::fitsWindows1252(QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac? \xc5\xa0")));
    EXPECT_FALSE(nv::fitsWindows1252(QString::fromUtf8("ok \xe2\x9c\x93")));
    // Each once, in order; a surrogate pair is one character.
    EXPECT_EQ(nv::charsOutsideWindows1252(QString::fromUtf8("\xe2\x9c\x93" "a\xf0\x9f\x98\x80\xe2\x9c\x93?")),
              QString::fromUtf8("\xe2\x9c\x93\xf0\x9f\x98\x80"));
    // "?", an undefined code passed through and Latin-1 fit; a lone half of
    // a surrogate pair does not; the last character of a long text counts.
    EXPECT_EQ(nv::charsOutsideWindows1252(QString("?") + QChar(0x81) + QChar(0xFF)), QString());
    // A high surrogate with no low half after it is reported as itself.
    EXPECT_EQ(nv::charsOutsideWindows1252(QString("a") + QChar(0xD83D) + "b"), QString(QChar(0xD83D)));
    // Ten thousand repeats of text that fits, followed by one character that does not, so the scan
    // must reach the very end.
    const QString tail = QString::fromUtf8("K\xc3\xb6ln \xe2\x82\xac ").repeated(10000) + QChar(0x2192);
    EXPECT_EQ(nv::charsOutsideWindows1252(tail), QString(QChar(0x2192)));
    EXPECT_FALSE(nv::fitsWindows1252(tail));
    // Dropping that last character leaves text that fits.
    EXPECT_TRUE(nv::fitsWindows1252(tail.chopped(1)));
    // How a refusal lists them.
    EXPECT_EQ(nv::quotedChars(QString::fromUtf8("\xe2\x9c\x93\xf0\x9f\x98\x80")),
              QString::fromUtf8("\"\xe2\x9c\x93\", \"\xf0\x9f\x98\x80\""));
}

namespace {

class IniTest : public ::testing::Test {
protected:
    // Declaration order matters: tmp is built before path, and path before ini, because each
    // initializer uses the one above it.
    QTemporaryDir tmp;
    FaultyFiles files;
    QString path = tmp.filePath("NORVANE.INI");
    nv::IniProfile ini{files, path};

    // The file is written directly rather than through the hooks, so faults armed on `files` do
    // not touch the setup. A failed ASSERT here returns only from this helper.
    void put(const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray contents()
    {
        QFile f(path);
        // A file that is missing or cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(ini.readString("Settings", "UserName", "dflt"), "dflt");
    EXPECT_EQ(ini.readInt("frmMain", "Height", 421), 421);
    EXPECT_TRUE(ini.readBool("User-ANN", "AutoPopUp", true));
}

TEST_F(IniTest, SectionsAndKeysIgnoreCaseValuesAreVerbatim)
{
    // The key "username" and section "[settings]" are stored in a different case from the one used
    // when reading. The trailing space after "Ann Smith" is dropped when read back, while the
    // backslashes in LocalDir are kept.
    put("[settings]\r\nusername=Ann Smith \r\n[User-ANN]\r\nMSGTIMER=15\r\nAutoPopUp=0\r\nBeepOnNew=2\r\n"
        "LocalDir=C:\\Data\\\r\nJunk=12abc\r\nEmpty=\r\n");
    EXPECT_EQ(ini.readString("Settings", "UserName"), "Ann Smith");
    EXPECT_EQ(ini.readInt("user-ann", "MsgTimer", 10), 15);
    EXPECT_FALSE(ini.readBool("User-ANN", "AutoPopUp", true));
    EXPECT_TRUE(ini.readBool("User-ANN", "BeepOnNew", false)); // any non-zero integer is true
    EXPECT_EQ(ini.readString("User-ANN", "LocalDir"), "C:\\Data\\");
    // readInt takes the leading digits, so "12abc" gives 12, and an empty value gives the default
    // 7.
    EXPECT_EQ(ini.readInt("User-ANN", "Junk", 0), 12);
    EXPECT_EQ(ini.readInt("User-ANN", "Empty", 7), 7);
    // A key found only under another user's section does not answer for this one.
    EXPECT_EQ(ini.readString("User-BOB", "MsgTimer", "none"), "none");
}

TEST_F(IniTest, WritesGoThroughAtOnceAndKeepOtherKeys)
{
    // Holds a comment line, a blank line between sections, and a lower-case "height" that the
    // write below must replace rather than add beside.
    put("; a comment\r\n[Settings]\r\nVersion=3.0\r\n\r\n[frmMain]\r\nheight=300\r\n");
    EXPECT_TRUE(ini.writeInt("FRMMAIN", "Height", 421));
    EXPECT_TRUE(ini.writeBool("frmMain", "Flag", false));
    EXPECT_TRUE(ini.writeString("Settings", "UserName", "ANN"));
    EXPECT_TRUE(ini.writeString("User-ANN", "ServerDir", "/srv/nv"));
    EXPECT_EQ(ini.readInt("frmMain", "Height", 0), 421);
    // writeBool stores false as "0".
    EXPECT_EQ(ini.readString("frmMain", "Flag"), "0");
    EXPECT_EQ(ini.readString("Settings", "Version"), "3.0");
    EXPECT_EQ(ini.readString("Settings", "UserName"), "ANN");
    EXPECT_EQ(ini.readString("User-ANN", "ServerDir"), "/srv/nv");
    const QByteArray text = contents();
    // The comment is kept, and the new UserName goes straight after the last key of [Settings],
    // ahead of the blank line.
    EXPECT_TRUE(text.startsWith("; a comment\r\n[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n"));
    // Writing "FRMMAIN" found the existing [frmMain] section, so no second one was added.
    EXPECT_EQ(text.count("[frmMain]"), 1);
}

TEST_F(IniTest, ReadsAnAnsiFileFromAnOlderWorkstation)
{
    // The value is stored as code-page bytes rather than UTF-8 and is decoded through the code
    // page when read.
    put("[Settings]\r\nUserName=Ren\xe9\r\n");
    EXPECT_EQ(ini.readString("Settings", "UserName"), QString::fromUtf8("Ren\xc3\xa9"));
}

TEST_F(IniTest, ABatchIsOneRewriteAndWritesWhatKeyByKeyWritesWould)
{
    const QByteArray start = "; kept\r\n[Settings]\r\nVersion=3.0\r\n\r\n[frmMsgList]\r\nheight=300\r\n[User-BOB]\r\nMsgTimer=5\r\n";
    // Seven values: section names in several cases fold into one section, and Height appears
    // twice, so its last value (401) must win.
    const QList<nv::IniProfile::Value> values = {
        {"frmMsgList", "Height", 400},       {"frmMsgList", "Width", 700},
        {"FRMMSGLIST", "gridList.Col0Width", 12}, {"Settings", "UserName", "ANN"},
        {"User-ANN", "AutoPopUp", false},    {"User-ANN", "ServerDir", QStringLiteral("/srv/nv")},
        {"frmMsgList", "Height", 401},
    };
    put(start);
    // watch counts renames onto NORVANE.INI: writing key by key costs one rename per value, seven
    // here.
    files.watch("NORVANE.INI");
    for (const auto &v : values)
        ASSERT_TRUE(ini.writeString(v.section, v.key, v.value));
    const QByteArray keyByKey = contents();
    EXPECT_EQ(files.renamesTo("NORVANE.INI"), values.size());

    put(start);
    files.resetCounts();
    // The same values written as one batch must give identical bytes with one rename and one
    // fsync.
    ASSERT_TRUE(ini.writeValues(values));
    EXPECT_EQ(contents(), keyByKey);
    EXPECT_EQ(files.renamesTo("NORVANE.INI"), 1);
    EXPECT_EQ(files.fsyncs, 1);
    EXPECT_EQ(ini.readInt("frmMsgList", "Height", 0), 401);
}

TEST_F(IniTest, GeometryIsWrittenWithoutASync)
{
    put("[User-ANN]\r\nServerDir=/srv/nv\r\n");
    files.resetCounts();
    // Sync::Deferred still replaces the file by rename but calls neither fsync nor syncfs.
    ASSERT_TRUE(ini.writeInts("frmMain", {{"Height", 421}, {"Width", 489}}, nv::Sync::Deferred));
    EXPECT_EQ(files.fsyncs + files.syncfsCalls, 0);
    EXPECT_EQ(files.renames, 1);
    // A new section is appended after a blank line.
    EXPECT_EQ(contents(), "[User-ANN]\r\nServerDir=/srv/nv\r\n\r\n[frmMain]\r\nHeight=421\r\nWidth=489\r\n");
}

TEST_F(IniTest, AFileThatCannotBeReadIsReportedAndNeverWrittenOver)
{
    const QByteArray everything = "[Settings]\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=/srv/nv\r\n[User-BOB]\r\nMsgTimer=5\r\n";
    struct Case {
        const char *what;
        std::function<void()> plant;
        int code;
    };
    // Each case plants a fault and names the errno it must produce. In the symlink case the target
    // holds a complete, valid file, yet the profile still refuses the link.
    const Case cases[] = {
        {"no permission", [this] { files.failOpenContaining = "NORVANE.INI"; }, EACCES},
        {"a damaged disk", [this] { files.unreadable = {"NORVANE.INI"}; }, EIO},
        {"a directory in its place",
         [this] {
             QFile::remove(path);
             QDir().mkdir(path);
         },
         EISDIR},
        {"a symlink in its place",
         [this, &everything] {
             QFile::remove(path);
             QFile f(tmp.filePath("elsewhere.ini"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(everything);
             f.close();
             ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere.ini"), path));
         },
         ELOOP},
        {"larger than any settings file", [this] { put(QByteArray(nv::IniProfile::kMaxFileSize + 1, ';')); }, EFBIG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the directory left by the EISDIR case so put can write a file again; on a
        // regular file rmdir simply fails.
        QDir().rmdir(path);
        put(everything);
        c.plant();
        const QByteArray before = contents();
        // A fresh profile is built after the fault is planted, so its reads meet the fault.
        nv::IniProfile profile(files, path);
        // A key the planted file does hold still gives the default, because nothing was read.
        EXPECT_EQ(profile.readString("User-ANN", "ServerDir", "ERROR"), "ERROR");
        EXPECT_TRUE(profile.unreadable());
        EXPECT_EQ(profile.error().code, c.code);
        EXPECT_EQ(profile.unreadableMessage("LoadSettings"),
                  "Error in LoadSettings(): Unable to read the settings file: \"" + path + "\".");
        // Once the profile is unreadable both single and batch writes are refused, and the bytes
        // on disk stay as they were.
        EXPECT_FALSE(profile.writeString("frmMain", "Height", "421"));
        EXPECT_FALSE(profile.writeValues({{"Settings", "UserName", "BOB"}}, nv::Sync::Deferred));
        EXPECT_EQ(contents(), before);
        if (QFileInfo(path).isSymLink()) {
            // In the symlink case the link's target also keeps every byte.
            QFile f(tmp.filePath("elsewhere.ini"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), everything);
        }
        // The fault switches are reset and the file removed, so the next case starts from a clean
        // file.
        files.failOpenContaining.clear();
        files.unreadable.clear();
        QFile::remove(path);
    }
}

TEST_F(IniTest, AMissingFileIsNoError)
{
    EXPECT_EQ(ini.readInt("frmMain", "Height", 421), 421);
    // A missing file only gives defaults; unreadable() stays false.
    EXPECT_FALSE(ini.unreadable());
    EXPECT_TRUE(ini.writeInt("frmMain", "Height", 300));
    // The first write creates the file holding only the section it wrote.
    EXPECT_EQ(contents(), "[frmMain]\r\nHeight=300\r\n");
    EXPECT_FALSE(ini.unreadable());
}
