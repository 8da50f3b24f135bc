#pragma once
// The spell checker of the composing windows: Hunspell with the en_US
// dictionary, a user dictionary beside the settings file, and the rules of
// the older component (words in capitals, words mixing letters and digits
// and Roman numerals are never flagged). Works on QString; the window that
// drives a text field through it is TSpellCheckDialog.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

namespace nv {

class Files;
class Ui;

// A word of a text: where it starts, its length (UTF-16 units) and itself.
struct SpellWord {
    qsizetype pos = 0;
    qsizetype len = 0;
    QString text;
    qsizetype end() const { return pos + len; }
    bool operator==(const SpellWord &) const = default;
};

// Words are runs of letters, digits and combining marks; an apostrophe
// (' or U+2019) between two of them belongs to the word. Anything else
// separates words. A run of non-blank characters that looks like an address
// (holds "@", "://" or "www." at the start of a word) holds no words.
// The first word that ends after `from`; one that `from` falls inside is
// returned whole.
std::optional<SpellWord> nextWord(const QString &text, qsizetype from);
QList<SpellWord> tokenize(const QString &text);

// Why a word is never looked up, checked in this order.
enum class SpellIgnore {
    None,
    NoLetters,        // a number
    LettersAndDigits, // "A4", "2nd", "mp3"
    Capitals,         // every cased letter upper case: "NASA", "I"
    RomanNumeral,     // "xiv", "mcmxcix" (upper case ones are capitals already)
};
SpellIgnore ignoreRule(const QString &word);

// One change to a text, in the positions of the text before any change.
struct SpellEdit {
    qsizetype pos = 0;
    qsizetype len = 0;
    QString replacement;
    bool operator==(const SpellEdit &) const = default;
};

// A text after replacing: the new text, the edits in ascending order, and
// where checking goes on in the new text (after the word that was replaced).
struct SpellReplaced {
    QString text;
    QList<SpellEdit> edits;
    qsizetype resumeAt = 0;
};

// Replaces `word` (as found by nextWord) with `with`.
SpellReplaced replaceWord(const QString &text, const SpellWord &word, const QString &with);
// Replaces `word` and every later word of the text that is exactly the same.
// Words before it were seen by the user already and stay.
SpellReplaced replaceAll(const QString &text, const SpellWord &word, const QString &with);

// The sentence of the word's line, shortened around the word when long,
// for the dialog to show with the word marked.
struct SpellLine {
    QString text;
    qsizetype wordPos = 0;
    qsizetype wordLen = 0;
};
SpellLine sentenceAround(const QString &text, const SpellWord &word, qsizetype maxSide = 70);

// Where the dictionaries are: the platform's hunspell folders, then a
// "dictionaries" folder beside the program, then ../share/norvane/dictionaries
// from the program's folder.
QStringList defaultDictionaryDirs();

struct DictionaryFiles {
    QString aff;
    QString dic;
};
// The first folder of `dirs` that holds both language.aff and language.dic.
std::optional<DictionaryFiles> findDictionary(const Files &files, const QStringList &dirs, const QString &language);

// What the checkers of one run share: where the dictionaries and the user
// dictionary are, and the words the user chose to ignore for the rest of the run.
struct SpellContext {
    SpellContext(Files &f, const QString &settings, QStringList dirs = defaultDictionaryDirs())
        : files(f), settingsFolder(settings), dictionaryDirs(std::move(dirs))
    {
    }

    Files &files;
    QString settingsFolder; // the folder of the settings file
    QStringList dictionaryDirs;
    QString language = QStringLiteral("en_US");
    QSet<QString> ignoredForRun;

    QString userDictionaryPath() const;
};

inline const QString kUserDictionaryName = QStringLiteral("NORVANE.DIC");

// The words of a user dictionary file: one a line, UTF-8 (a line that is
// not is read as Windows-1252), blanks around a word and empty lines ignored.
QSet<QString> parseUserDictionary(QByteArray data);

class SpellChecker {
public:
    // Loads the dictionary and the user dictionary. A dictionary that cannot
    // be found or used is reported through ui and gives no checker; an
    // unreadable user dictionary is reported and checking goes on without it.
    static std::unique_ptr<SpellChecker> open(SpellContext &ctx, Ui &ui);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // A word the checker would stop at: no rule ignores it, the user has not
    // ignored or added it, and the dictionary does not know it.
    bool isMisspelt(const QString &word) const;
    std::optional<SpellWord> nextMisspelling(const QString &text, qsizetype from) const;
    QStringList suggestions(const QString &word) const;

    // For the rest of the run, in every checker of ctx.
    void ignoreAll(const QString &word);
    // Into the user dictionary file and this checker. A word that cannot be
    // saved is reported through ui and still passes in this checker.
    bool addWord(const QString &word, Ui &ui);

    QString dictionaryEncoding() const;

private:
    struct Impl;
    explicit SpellChecker(SpellContext &ctx, std::unique_ptr<Impl> impl);

    SpellContext &m_ctx;
    std::unique_ptr<Impl> m_impl;
};

} // namespace nv
