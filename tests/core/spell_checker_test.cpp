/*
 * Tests the spell checker in two layers. Pure text functions cut a QString into SpellWord
 * position, length and text triples, decide which words to ignore, replace words and report where
 * checking resumes, and build the sentence shown around a word. SpellChecker objects are opened
 * from a SpellContext: open searches the dictionary folders, honours the dictionary's character
 * set, and returns null after a message box when it cannot. Words added with addWord are appended
 * to NORVANE.DIC in the settings folder and last across runs, while ignoreAll lasts only as long
 * as its SpellContext. FaultyFiles injects read and write failures, and ScriptedUi collects the
 * boxes.
 */
#include "compose/spell_checker.h"

#include "compose/compose_texts.h"
#include "support/faulty_files.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nv;

namespace {

// Test literals hold UTF-8 bytes, so every non-ASCII word goes through here.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Keeps only the word texts, so the tables can compare lists of strings.
QStringList texts(const QList<SpellWord> &words)
{
    QStringList out;
    for (const SpellWord &w : words)
        out << w.text;
    return out;
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes a second write replace the file instead of overwriting its start.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened, so a missing file compares equal to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small Hunspell dictionary written byte by byte: an affix file that only
// names its character set, and a word list in that character set.
void writeDictionary(const QString &dir, const QByteArray &charset, const QList<QByteArray> &words)
{
    QDir().mkpath(dir);
    // The TRY line lists letters that Hunspell tries when it suggests words. The .dic list starts
    // with its word count, as the Hunspell format needs.
    putFile(dir + "/en_US.aff", "SET " + charset + "\nTRY esianrtolcdugmphbyfvkwz\n");
    QByteArray dic = QByteArray::number(words.size()) + "\n";
    for (const QByteArray &w : words)
        dic += w + "\n";
    putFile(dir + "/en_US.dic", dic);
}

// The platform's en_US dictionary (scripts/setup installs it).
class SpellCheckerTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    FaultyFiles files;
    ScriptedUi ui;
    QString settings = tmp.filePath("settings");
    // This context gives no dictionary folders, unlike the SpellOpen tests. Every checker of a
    // test shares it, which is what lets ignoreAll reach a second checker.
    SpellContext ctx{files, settings};

    void SetUp() override { QDir().mkpath(settings); }

    std::unique_ptr<SpellChecker> open(SpellContext &c)
    {
        auto checker = SpellChecker::open(c, ui);
        // EXPECT rather than ASSERT, so the caller still gets the null pointer and can ASSERT on
        // it itself.
        EXPECT_NE(checker, nullptr) << "the en_US dictionary is installed by scripts/setup";
        return checker;
    }
    std::unique_ptr<SpellChecker> open() { return open(ctx); }
};

} // namespace

TEST(SpellTokenize, WordsOfATextTable)
{
    struct Case {
        const char *text;
        QStringList words;
    };
    // Apostrophes, straight or typographic, stay inside a word but are dropped at its ends.
    // Hyphens and dots split words, and digits count as word characters. E-mail addresses and web
    // addresses, with or without a scheme and even in brackets or before a comma, are skipped
    // whole. Each kind of line break separates words.
    const Case cases[] = {
        {"Hello, world!", {"Hello", "world"}},
        {"don't it's O'Brien", {"don't", "it's", "O'Brien"}},
        {"don\xe2\x80\x99t stop", {u("don\xe2\x80\x99t"), "stop"}},
        {"'quoted' words and trailing' ones", {"quoted", "words", "and", "trailing", "ones"}},
        {"well-known e.g. this", {"well", "known", "e", "g", "this"}},
        {"na\xc3\xafve cafe\xcc\x81", {u("na\xc3\xafve"), u("cafe\xcc\x81")}}, // a combining accent stays in its word
        {"A4 paper 2024 mp3", {"A4", "paper", "2024", "mp3"}},
        {"mail bob@example.com or http://x.org/teh, (www.exampel.com) now", {"mail", "or", "now"}},
        {"line1\nline2\r\n\tline3\xe2\x80\xa9line4", {"line1", "line2", "line3", "line4"}},
        {"\xf0\x9d\x92\x9c" "bc x", {u("\xf0\x9d\x92\x9c" "bc"), "x"}}, // a letter outside the BMP
        {"  ...  !!", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(texts(tokenize(u(c.text))), c.words);
    }
}

TEST(SpellTokenize, PositionsAreOfTheText)
{
    const QString text = u("  teh\xf0\x9d\x92\x9c  cat's.");
    const QList<SpellWord> words = tokenize(text);
    ASSERT_EQ(words.size(), 2);
    // Positions count UTF-16 units. The letter outside the BMP takes two units, so the first word
    // starts at 2 with length 3 + 2 = 5. cat's then starts at 2 + 5 + 2 blanks = 9.
    EXPECT_EQ(words[0], (SpellWord{2, 5, u("teh\xf0\x9d\x92\x9c")}));
    EXPECT_EQ(words[1], (SpellWord{9, 5, "cat's"}));
    EXPECT_EQ(text.mid(words[1].pos, words[1].len), "cat's");
}

TEST(SpellTokenize, NextWordFromInsideAWordGivesItWholeAndFromItsEndTheNext)
{
    const QString text = "one teh two";
    // From 5, inside teh, the whole word from 4 comes back. From 7, its end, the next word comes
    // back. At 11, the text's length, or past it, there is none, and a negative start behaves like
    // 0.
    EXPECT_EQ(nextWord(text, 5), (SpellWord{4, 3, "teh"}));
    EXPECT_EQ(nextWord(text, 4), (SpellWord{4, 3, "teh"}));
    EXPECT_EQ(nextWord(text, 7), (SpellWord{8, 3, "two"}));
    EXPECT_EQ(nextWord(text, 11), std::nullopt);
    EXPECT_EQ(nextWord(text, 99), std::nullopt);
    EXPECT_EQ(nextWord(text, -3), (SpellWord{0, 3, "one"}));
}

TEST(SpellIgnoreRule, Table)
{
    struct Case {
        const char *word;
        SpellIgnore rule;
    };
    // Words of digits only, letters mixed with digits, and all capitals (an apostrophe allowed)
    // are ignored. So are well-formed Roman numerals in lower or title case, while XIV counts as
    // Capitals. iiii, ic, vx and dim are not well-formed numerals. A trailing lower-case letter
    // after capitals, or an apostrophe after a numeral, cancels the rule.
    const Case cases[] = {
        {"teh", SpellIgnore::None},
        {"Hello", SpellIgnore::None},
        {"\xc3\xa9" "cole", SpellIgnore::None},
        {"1999", SpellIgnore::NoLetters},
        {"\xc2\xb2", SpellIgnore::NoLetters},
        {"A4", SpellIgnore::LettersAndDigits},
        {"mp3", SpellIgnore::LettersAndDigits},
        {"2nd", SpellIgnore::LettersAndDigits},
        {"NASA", SpellIgnore::Capitals},
        {"I", SpellIgnore::Capitals},
        {"DON'T", SpellIgnore::Capitals},
        {"\xc3\x89" "COLE", SpellIgnore::Capitals},
        {"XIV", SpellIgnore::Capitals},
        {"NASAs", SpellIgnore::None},
        {"xiv", SpellIgnore::RomanNumeral},
        {"mcmxcix", SpellIgnore::RomanNumeral},
        {"Xiv", SpellIgnore::RomanNumeral},
        {"mmxxiv", SpellIgnore::RomanNumeral},
        {"iiii", SpellIgnore::None},
        {"ic", SpellIgnore::None},
        {"vx", SpellIgnore::None},
        {"dim", SpellIgnore::None},
        {"xiv's", SpellIgnore::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ignoreRule(u(c.word)), c.rule);
    }
}

TEST(SpellReplace, ReplaceOneWordMovesTheResumePointByTheChange)
{
    const QString text = "I saw teh cat and teh dog.";
    const SpellWord word{6, 3, "teh"};
    // resumeAt is the word's position plus the length of the new text: 6 + 3 = 9 here, 6 + 7 = 13
    // for thereof, and 6 + 1 = 7 for a. An edit records the position, the old length and the new
    // text.
    const SpellReplaced same = replaceWord(text, word, "the");
    EXPECT_EQ(same.text, "I saw the cat and teh dog.");
    EXPECT_EQ(same.edits, (QList<SpellEdit>{{6, 3, "the"}}));
    EXPECT_EQ(same.resumeAt, 9);

    const SpellReplaced longer = replaceWord(text, word, "thereof");
    EXPECT_EQ(longer.text, "I saw thereof cat and teh dog.");
    EXPECT_EQ(longer.resumeAt, 13);
    EXPECT_EQ(nextWord(longer.text, longer.resumeAt)->text, "cat");

    const SpellReplaced shorter = replaceWord(text, word, "a");
    EXPECT_EQ(shorter.text, "I saw a cat and teh dog.");
    EXPECT_EQ(shorter.resumeAt, 7);
}

TEST(SpellReplace, ReplaceAllTouchesTheWordAndLaterExactMatchesOnly)
{
    // The first "teh" was passed already; "Teh" and "tehx" are other words.
    const QString text = "teh a teh b tehx Teh teh.";
    const SpellWord second{6, 3, "teh"};
    // Only whole, same-case matches from the given word onward change. Both edits are in the
    // original text's positions: the second is at 21, although in the new text it moved 4 further,
    // to 25. resumeAt is 6 + 7 = 13, just after the first replacement.
    const SpellReplaced r = replaceAll(text, second, "the one");
    EXPECT_EQ(r.text, "teh a the one b tehx Teh the one.");
    EXPECT_EQ(r.edits, (QList<SpellEdit>{{6, 3, "the one"}, {21, 3, "the one"}}));
    EXPECT_EQ(r.resumeAt, 13);
    EXPECT_EQ(nextWord(r.text, r.resumeAt)->text, "b");
}

TEST(SpellContextLine, TheSentenceOfTheWordsLine)
{
    struct Case {
        const char *text;
        const char *word;
        const char *line;
        qsizetype wordPos;
    };
    // A sentence ends at . ! ? or a line break, and wordPos counts from the start of the returned
    // line. The dot in 2.5, between digits, does not end the sentence.
    const Case cases[] = {
        {"First one. Here is teh word! Next one.", "teh", "Here is teh word!", 8},
        {"teh start", "teh", "teh start", 0},
        {"line one\nsecond teh line\nthird", "teh", "second teh line", 7},
        {"Ends with teh", "teh", "Ends with teh", 10},
        {"Is it teh? Yes.", "teh", "Is it teh?", 6},
        {"Version 2.5 has teh fix. Done", "teh", "Version 2.5 has teh fix.", 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = c.text;
        const SpellWord word{text.indexOf(c.word), qsizetype(qstrlen(c.word)), c.word};
        const SpellLine line = sentenceAround(text, word);
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(line.wordPos, c.wordPos);
        EXPECT_EQ(line.text.mid(line.wordPos, line.wordLen), c.word);
    }
}

TEST(SpellContextLine, ALongSentenceIsCutAtBlanksAroundTheWord)
{
    const QString before = QString("alpha ").repeated(30);
    const QString after = QString(" omega").repeated(30);
    const QString text = before + "teh" + after;
    // With a limit of 40, the context on each side is cut at a blank and marked with "...". The
    // word thus lies at most 3 + 40 characters from either end.
    const SpellLine line = sentenceAround(text, SpellWord{before.size(), 3, "teh"}, 40);
    EXPECT_TRUE(line.text.startsWith("...alpha ")) << line.text.toStdString();
    EXPECT_TRUE(line.text.endsWith(" omega...")) << line.text.toStdString();
    EXPECT_LE(line.wordPos, 3 + 40);
    EXPECT_LE(line.text.size() - line.wordPos - 3, 40 + 3);
    EXPECT_EQ(line.text.mid(line.wordPos, 3), "teh");
}

TEST(SpellUserDictionary, ParsesOneWordALineInUtf8OrWindows1252)
{
    // A leading byte order mark is dropped, as are blank lines. Words are trimmed and CRLF is
    // accepted. A line that is not valid UTF-8 is read as Windows-1252, and the last line counts
    // without a line break.
    const QByteArray data = "\xEF\xBB\xBFNorvane\r\n\n  spaced  \ncaf\xC3\xA9\nGr\xFC\xDF" "e\nlast";
    const QSet<QString> words = parseUserDictionary(data);
    EXPECT_EQ(words, (QSet<QString>{"Norvane", "spaced", u("caf\xc3\xa9"), u("Gr\xc3\xbc\xc3\x9f" "e"), "last"}));
    EXPECT_TRUE(parseUserDictionary(QByteArray()).isEmpty());
}

TEST(SpellDictionarySearch, FirstFolderHoldingBothFilesWins)
{
    QTemporaryDir tmp;
    Files files;
    const QString empty = tmp.filePath("empty"), half = tmp.filePath("half"), one = tmp.filePath("one"),
                  two = tmp.filePath("two");
    QDir().mkpath(empty);
    QDir().mkpath(half);
    putFile(half + "/en_US.aff", "SET UTF-8\n");
    writeDictionary(one, "UTF-8", {"one"});
    writeDictionary(two, "UTF-8", {"two"});

    // Folders are tried in order. A missing folder, an empty one, and one with only the .aff file
    // are skipped. The first folder holding both files wins over the later one.
    const auto found = findDictionary(files, {tmp.filePath("missing"), empty, half, one, two}, "en_US");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->aff, one + "/en_US.aff");
    EXPECT_EQ(found->dic, one + "/en_US.dic");
    EXPECT_FALSE(findDictionary(files, {empty, half}, "en_US"));
    // The files must be named for the requested language.
    EXPECT_FALSE(findDictionary(files, {one}, "de_DE"));
}

TEST(SpellDictionarySearch, DefaultFoldersIncludeThePlatformsHunspellFolder)
{
    // The Debian layout; the program's own folders come after it.
    const QStringList dirs = defaultDictionaryDirs();
    EXPECT_TRUE(dirs.contains("/usr/share/hunspell")) << dirs.join(';').toStdString();
    Files files;
    EXPECT_TRUE(findDictionary(files, dirs, "en_US"));
}

TEST(SpellOpen, AMissingDictionaryIsReportedAndGivesNoChecker)
{
    QTemporaryDir tmp;
    FaultyFiles files;
    ScriptedUi ui;
    QDir().mkpath(tmp.filePath("empty"));
    // The third field lists the dictionary folders to search.
    SpellContext ctx{files, tmp.path(), {tmp.filePath("empty")}};
    EXPECT_EQ(SpellChecker::open(ctx, ui), nullptr);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].text, "The spell checker cannot find its dictionary (en_US).  Spell checking is not available.");
}

TEST(SpellOpen, ADictionaryInACharacterSetNotKnownIsReported)
{
    QTemporaryDir tmp;
    FaultyFiles files;
    ScriptedUi ui;
    // The character set comes from the SET line of the affix file; this one is not supported.
    writeDictionary(tmp.filePath("koi"), "KOI8-R", {"word"});
    SpellContext ctx{files, tmp.path(), {tmp.filePath("koi")}};
    EXPECT_EQ(SpellChecker::open(ctx, ui), nullptr);
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"The spell checker cannot read its dictionary (en_US): the character "
                                                "set \"KOI8-R\" is not supported.  Spell checking is not available."}));
}

TEST(SpellOpen, TheDictionarysCharacterSetIsHonoured)
{
    // The same two words in a Latin-1 and in a UTF-8 dictionary.
    struct Case {
        QByteArray charset;
        QList<QByteArray> words;
    };
    // The same two words, written in each listed character set.
    const Case cases[] = {
        {"ISO8859-1", {"caf\xe9", "na\xefve"}},
        {"UTF-8", {"caf\xc3\xa9", "na\xc3\xafve"}},
        {"microsoft-cp1252", {"caf\xe9", "na\xefve"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charset.constData());
        QTemporaryDir tmp;
        FaultyFiles files;
        ScriptedUi ui;
        writeDictionary(tmp.filePath("dict"), c.charset, c.words);
        SpellContext ctx{files, tmp.filePath("settings"), {tmp.filePath("dict")}};
        auto checker = SpellChecker::open(ctx, ui);
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_FALSE(checker->isMisspelt(u("caf\xc3\xa9")));
        EXPECT_FALSE(checker->isMisspelt(u("na\xc3\xafve")));
        // A capitalised form of a dictionary word passes, while a word with a letter outside
        // Latin-1 is misspelt.
        EXPECT_FALSE(checker->isMisspelt(u("Caf\xc3\xa9")));
        EXPECT_TRUE(checker->isMisspelt("cafe"));
        EXPECT_TRUE(checker->isMisspelt(u("caf\xc3\xa9\xc5\x81"))); // a letter Latin-1 cannot hold
        EXPECT_TRUE(checker->suggestions("cafe").contains(u("caf\xc3\xa9")));

        // A user word the character set cannot hold still passes and is suggested.
        const QString lodz = u("\xc5\x81\xc3\xb3" "d\xc5\xba");
        // The word is added without any box, even though the dictionary's character set cannot
        // hold it.
        EXPECT_TRUE(checker->addWord(lodz, ui));
        EXPECT_FALSE(checker->isMisspelt(lodz));
        EXPECT_TRUE(checker->suggestions(u("\xc5\x81od\xc5\xba")).contains(lodz));
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(SpellCheckerTest, MisspeltWordsWithTheEnglishDictionary)
{
    auto checker = open();
    ASSERT_NE(checker, nullptr);
    struct Case {
        const char *word;
        bool misspelt;
    };
    const Case cases[] = {
        {"teh", true},   {"the", false},  {"The", false},     {"don't", false}, {"don\xe2\x80\x99t", false},
        {"Norvane", true}, {"NORVANE", false}, {"xiv", false}, {"qwx3", false},  {"1999", false},
        {"recieve", true}, {"receive", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(checker->isMisspelt(u(c.word)), c.misspelt);
    }
    EXPECT_EQ(checker->suggestions("teh").value(0), "the");
    // From 0, the words The, NASA, team and saw are skipped, and teh starts at 4 + 5 + 5 + 4 = 18.
    // From 21, xiv and A4 are passed over by the ignore rules, and recieve follows at 29.
    EXPECT_EQ(checker->nextMisspelling("The NASA team saw teh xiv A4 recieve.", 0), (SpellWord{18, 3, "teh"}));
    EXPECT_EQ(checker->nextMisspelling("The NASA team saw teh xiv A4 recieve.", 21), (SpellWord{29, 7, "recieve"}));
    EXPECT_EQ(checker->nextMisspelling("All is well here.", 0), std::nullopt);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SpellCheckerTest, AddedWordsPersistForTheNextChecker)
{
    {
        auto first = open();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isMisspelt("Norvane"));
        EXPECT_TRUE(first->addWord("Norvane", ui));
        EXPECT_TRUE(first->addWord(u("Z\xc3\xbcrichsee"), ui));
        EXPECT_TRUE(first->addWord("Norvane", ui)); // once in the file
        EXPECT_FALSE(first->isMisspelt("Norvane"));
    }
    // The file is written in UTF-8, one word to a line with a line break after each.
    EXPECT_EQ(fileBytes(settings + "/NORVANE.DIC"), "Norvane\nZ\xc3\xbcrichsee\n");

    // Another run: its own context, the same settings folder.
    SpellContext next{files, settings};
    auto second = open(next);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isMisspelt("Norvane"));
    // The all-capitals form passes by the Capitals rule, but the lower-case one does not.
    EXPECT_FALSE(second->isMisspelt("NORVANE"));
    EXPECT_TRUE(second->isMisspelt("norvane"));
    EXPECT_FALSE(second->isMisspelt(u("Z\xc3\xbcrichsee")));
    EXPECT_TRUE(second->suggestions("Norvame").contains("Norvane"));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SpellCheckerTest, AddingKeepsWhatTheFileHeldAndWhatOthersAddedMeanwhile)
{
    const QString path = settings + "/NORVANE.DIC";
    // The file already holds a Windows-1252 byte, a CRLF and a last line with no line break. Both
    // checkers open before either adds a word.
    putFile(path, "caf\xe9" "bar\r\nfirst");
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isMisspelt(u("caf\xc3\xa9" "bar")));
    EXPECT_TRUE(a->addWord("Norvane", ui));
    EXPECT_TRUE(b->addWord("Quorvex", ui));
    // The earlier bytes are kept as they were, a line break is added after the unterminated line,
    // and the second checker's word comes after the first's.
    EXPECT_EQ(fileBytes(path), "caf\xe9" "bar\r\nfirst\nNorvane\nQuorvex\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SpellCheckerTest, AWordThatCannotBeSavedIsReportedAndStillPassesThisRun)
{
    const QString path = settings + "/NORVANE.DIC";
    putFile(path, "Quorvex\n");
    auto checker = open();
    ASSERT_NE(checker, nullptr);
    // From here on, writes to any path containing the name fail.
    files.failPathContaining = "NORVANE.DIC";
    EXPECT_FALSE(checker->addWord("Norvane", ui));
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"Error in SpellChecker.AddWord(): Unable to write to user dictionary: \"" +
                                                path + "\".  Data was not saved."}));
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    // The word still passes for the rest of this run, although the file on disk is unchanged.
    EXPECT_FALSE(checker->isMisspelt("Norvane"));
    EXPECT_EQ(fileBytes(path), "Quorvex\n");
}

TEST_F(SpellCheckerTest, AUserDictionaryThatCannotBeReadIsReportedAndLeftAlone)
{
    const QString path = settings + "/NORVANE.DIC";
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    // A folder in place of the file, and a 5 MB file, are both reported as unreadable. Words in
    // them, such as the one in the large file, are not loaded.
    const Case cases[] = {
        {"a folder", [&] { QDir().mkpath(path); }},
        {"far too large", [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("Norvane\n");
             ASSERT_TRUE(f.resize(5 * 1024 * 1024));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.make();
        // Cleared so that only this row's messages are counted.
        ui.clear();
        auto checker = open();
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(ui.texts(), (std::vector<QString>{"Error in SpellChecker.LoadUserDictionary(): Unable to read user "
                                                    "dictionary: \"" + path + "\"."}));
        EXPECT_FALSE(checker->isMisspelt("the"));
        EXPECT_TRUE(checker->isMisspelt("Norvane"));
        // Adding would replace what could not be read: it is refused.
        ui.clear();
        EXPECT_FALSE(checker->addWord("Norvane", ui));
        EXPECT_EQ(ui.boxes.size(), 1u);
        // The refused word still passes for this run.
        EXPECT_FALSE(checker->isMisspelt("Norvane"));
    }
    // The refused add left the large file at its full size.
    EXPECT_EQ(QFileInfo(path).size(), 5 * 1024 * 1024);
}

TEST_F(SpellCheckerTest, IgnoreAllHoldsForEveryCheckerOfTheRun)
{
    auto first = open();
    ASSERT_NE(first, nullptr);
    // ignoreAll is held in the shared context, so a checker opened later from it honours the words
    // too.
    first->ignoreAll("teh");
    first->ignoreAll("Norvane");
    auto second = open();
    EXPECT_FALSE(second->isMisspelt("teh"));
    EXPECT_FALSE(second->isMisspelt("Teh")); // at the start of a sentence
    EXPECT_FALSE(second->isMisspelt("Norvane"));
    // Only the capitalised form at a sentence start passes; a lower-case form of a capitalised
    // word does not.
    EXPECT_TRUE(second->isMisspelt("norvane"));

    SpellContext nextRun{files, settings};
    auto third = open(nextRun);
    EXPECT_TRUE(third->isMisspelt("teh"));
    // A new context forgets ignored words, and ignoring writes no user dictionary file.
    EXPECT_FALSE(QFile::exists(settings + "/NORVANE.DIC"));
}
