/*
 * Finds words in text, decides which ones are misspelt, offers suggestions and builds the text
 * that results from replacing them. SpellChecker::open finds a readable .aff/.dic pair, opens
 * Hunspell on it, maps the dictionary's character set to a DictCodec and loads the user dictionary
 * into Impl. nextMisspelling walks nextWord over the text and tests each word against ignoreRule,
 * the run's ignore list, the user's words and then Hunspell. replaceWord and replaceAll turn a
 * choice into sorted edits, applied in one pass that also says where checking resumes. The run's
 * ignore list lives in the shared SpellContext, and addWord rewrites the user dictionary file each
 * time.
 */
#include "compose/spell_checker.h"

#include "compose/compose_texts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <hunspell.hxx>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace nv {

namespace {

// A user dictionary is a short word list; anything far larger is not one.
constexpr qint64 kMaxUserDictionary = 4 * 1024 * 1024;

// The typographic apostrophe: inside words it counts like a plain one, and Latin-1 dictionaries
// get a plain one in its place.
constexpr char32_t kRightQuote = 0x2019;

// Needs i < s.size(). A valid surrogate pair is read as one code point of width 2; a lone
// surrogate comes back as itself with width 1, so callers always move forward.
char32_t codePointAt(const QString &s, qsizetype i, qsizetype *width)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *width = 1;
    return c.unicode();
}

// Combining marks count as word characters, so a letter followed by an accent mark stays in one
// word.
bool isWordChar(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }
bool isApostrophe(char32_t c) { return c == U'\'' || c == kRightQuote; }

bool looksLikeAddress(QStringView run)
{
    static const QRegularExpression www(QStringLiteral("(^|\\W)www\\."), QRegularExpression::CaseInsensitiveOption);
    return run.contains(QLatin1Char('@')) || run.contains(QLatin1String("://")) || www.match(run).hasMatch();
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

bool endsSentence(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'); }

// A word the user listed, also when it opens a sentence: "colour" listed
// lets "Colour" pass, "Norvane" listed does not let "norvane" pass.
bool listed(const QSet<QString> &words, const QString &word)
{
    if (words.contains(word))
        return true;
    // Only a first capital is lowered, for a word opening a sentence: "Colour" looks up "colour".
    // All-capital words never get here from isMisspelt, because ignoreRule passes them first.
    if (word.isEmpty() || !word.at(0).isUpper())
        return false;
    QString lower = word;
    lower[0] = lower.at(0).toLower();
    return words.contains(lower);
}

// Hunspell takes and gives words in the dictionary's own character set.
enum class DictCodec { Utf8, Latin1, Ansi };

// Hunspell reports its set by name in varying spellings. After upper-casing and dropping '-', '_'
// and ' ', "utf-8", "ISO8859-1" and "microsoft-cp1252" all match. Any other name gives nothing,
// and open refuses the dictionary.
std::optional<DictCodec> codecFor(const QString &name)
{
    QString n = name.toUpper();
    n.remove(QLatin1Char('-'));
    n.remove(QLatin1Char('_'));
    n.remove(QLatin1Char(' '));
    if (n == QLatin1String("UTF8"))
        return DictCodec::Utf8;
    if (n == QLatin1String("ISO88591") || n == QLatin1String("LATIN1"))
        return DictCodec::Latin1;
    if (n == QLatin1String("MICROSOFTCP1252") || n == QLatin1String("CP1252") || n == QLatin1String("WINDOWS1252"))
        return DictCodec::Ansi;
    return std::nullopt;
}

// Empty when the character set cannot hold the word: the dictionary cannot
// know it then.
std::optional<std::string> encodeFor(DictCodec codec, const QString &word)
{
    switch (codec) {
    case DictCodec::Utf8: {
        const QByteArray b = word.toUtf8();
        return std::string(b.constData(), size_t(b.size()));
    }
    case DictCodec::Latin1: {
        QString w = word;
        // Latin-1 cannot hold U+2019, so it becomes ' before the range check. Any other character
        // above 0xFF means the word cannot be in the dictionary.
        w.replace(QChar(kRightQuote), QLatin1Char('\''));
        for (QChar c : w)
            if (c.unicode() > 0xFF)
                return std::nullopt;
        const QByteArray b = w.toLatin1();
        return std::string(b.constData(), size_t(b.size()));
    }
    case DictCodec::Ansi: {
        // A round trip that does not give back the same word shows that toAnsi had to substitute a
        // character.
        const QByteArray b = toAnsi(word);
        if (fromAnsi(b) != word)
            return std::nullopt;
        return std::string(b.constData(), size_t(b.size()));
    }
    }
    return std::nullopt;
}

QString decodeFrom(DictCodec codec, const std::string &s)
{
    switch (codec) {
    case DictCodec::Utf8: return QString::fromUtf8(s.data(), qsizetype(s.size()));
    case DictCodec::Latin1: return QString::fromLatin1(s.data(), qsizetype(s.size()));
    case DictCodec::Ansi: return fromAnsi(s.data(), qsizetype(s.size()));
    }
    return QString();
}

// The user dictionary as it is on disk: nothing when there is none, an
// error when there is one that cannot be read.
std::optional<QByteArray> readUserDictionary(const Files &files, const QString &path, FileError *err)
{
    // A missing file is an empty dictionary, not an error, so the first addWord creates it.
    if (!files.exists(path))
        return QByteArray();
    if (!files.isFile(path)) {
        err->code = EINVAL;
        err->text = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    const std::optional<qint64> size = files.size(path);
    // When the size is unknown, readAll is tried and reports its own failure through err.
    if (size && *size > kMaxUserDictionary) {
        err->code = EFBIG;
        err->text = QStringLiteral("file too large");
        return std::nullopt;
    }
    return files.readAll(path, err);
}

// Case-insensitive Levenshtein distance over UTF-16 units, kept in two rows: "colr" and "Color"
// are 1 apart, because one 'o' is inserted.
int editDistance(const QString &a, const QString &b)
{
    std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
    for (size_t j = 0; j < prev.size(); ++j)
        prev[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int sub = prev[size_t(j - 1)] + (a.at(i - 1).toLower() == b.at(j - 1).toLower() ? 0 : 1);
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1, sub});
        }
        // Swapping makes prev the row just finished, so prev.back() is the answer. When a is
        // empty, that is the first row, and the distance is b.size().
        std::swap(prev, cur);
    }
    return prev.back();
}

} // namespace

// Lines are UTF-8; a line that is not (written by hand in an older editor)
// is read as Windows-1252 rather than lost.
QSet<QString> parseUserDictionary(QByteArray data)
{
    // A leading byte order mark is dropped so the first word does not carry it.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QSet<QString> words;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A fresh stateless decoder per line keeps one bad line from affecting the next; each line
        // falls back to Windows-1252 on its own. The set collapses duplicate lines.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString word = utf8.decode(line);
        if (utf8.hasError())
            word = fromAnsi(line);
        word = word.trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

// Returns the first word that ends after `from`. Apostrophes join words only between two word
// characters: "don't" is one word, "'tis" gives "tis", and "o''clock" gives "o" and then "clock".
std::optional<SpellWord> nextWord(const QString &text, qsizetype from)
{
    const qsizetype n = text.size();
    qsizetype i = std::clamp<qsizetype>(from, 0, n);
    // Back to the start of the blank-separated run, so a word `from` falls
    // inside is seen whole and an address is seen as one.
    while (i > 0 && !text.at(i - 1).isSpace())
        --i;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const qsizetype runStart = i;
        while (i < n && !text.at(i).isSpace())
            ++i;
        const qsizetype runEnd = i;
        if (runStart == runEnd || looksLikeAddress(QStringView(text).mid(runStart, runEnd - runStart)))
            continue;
        qsizetype j = runStart;
        while (j < runEnd) {
            qsizetype w = 0;
            if (!isWordChar(codePointAt(text, j, &w))) {
                j += w;
                continue;
            }
            const qsizetype start = j;
            while (j < runEnd) {
                const char32_t c = codePointAt(text, j, &w);
                if (isWordChar(c)) {
                    j += w;
                    continue;
                }
                qsizetype w2 = 0;
                if (isApostrophe(c) && j + w < runEnd && isWordChar(codePointAt(text, j + w, &w2))) {
                    j += w + w2;
                    continue;
                }
                break;
            }
            // A word ending at or before `from` is passed over, so `from` set to a word's end
            // yields the next word. A `from` inside a word yields that whole word: in "ab cd",
            // from 1 gives "ab" at 0.
            if (j > from)
                return SpellWord{start, j - start, text.mid(start, j - start)};
        }
    }
    return std::nullopt;
}

QList<SpellWord> tokenize(const QString &text)
{
    QList<SpellWord> words;
    qsizetype from = 0;
    // Each word found ends after `from`, so every pass moves forward and the loop ends.
    while (const std::optional<SpellWord> w = nextWord(text, from)) {
        words.append(*w);
        from = w->end();
    }
    return words;
}

// The tests run in order: no letters, then any digit, then all capitals, then Roman numeral. "B2B"
// gives LettersAndDigits, "NATO" gives Capitals and "xiv" gives RomanNumeral (any case).
// Title-case letters count as lower.
SpellIgnore ignoreRule(const QString &word)
{
    bool letter = false, number = false, upper = false, lower = false;
    for (qsizetype i = 0; i < word.size();) {
        qsizetype w = 0;
        const char32_t c = codePointAt(word, i, &w);
        i += w;
        if (QChar::isLetter(c)) {
            letter = true;
            if (QChar::isUpper(c))
                upper = true;
            else if (QChar::isLower(c) || QChar::isTitleCase(c))
                lower = true;
        } else if (QChar::isNumber(c)) {
            number = true;
        }
    }
    if (!letter)
        return SpellIgnore::NoLetters;
    if (number)
        return SpellIgnore::LettersAndDigits;
    if (upper && !lower)
        return SpellIgnore::Capitals;
    static const QRegularExpression roman(
        QStringLiteral("^(?=[MDCLXVI])M*(C[MD]|D?C{0,3})(X[CL]|L?X{0,3})(I[XV]|V?I{0,3})$"),
        QRegularExpression::CaseInsensitiveOption);
    if (roman.match(word).hasMatch())
        return SpellIgnore::RomanNumeral;
    return SpellIgnore::None;
}

namespace {

// Edits must be sorted by pos and must not overlap, because the text between them is copied in
// order. Only the length changes of edits before resumeFrom move the resume point: "colr" (4)
// replaced by "colour" (6) at 0, with resumeFrom 4, gives resumeAt 6.
SpellReplaced applyEdits(const QString &text, const QList<SpellEdit> &edits, qsizetype resumeFrom)
{
    SpellReplaced out;
    out.edits = edits;
    qsizetype done = 0;
    qsizetype shift = 0;
    for (const SpellEdit &e : edits) {
        out.text += QStringView(text).mid(done, e.pos - done);
        out.text += e.replacement;
        done = e.pos + e.len;
        if (e.pos < resumeFrom)
            shift += e.replacement.size() - e.len;
    }
    out.text += QStringView(text).mid(done);
    out.resumeAt = resumeFrom + shift;
    return out;
}

} // namespace

SpellReplaced replaceWord(const QString &text, const SpellWord &word, const QString &with)
{
    // Checking resumes just after the replacement.
    return applyEdits(text, {SpellEdit{word.pos, word.len, with}}, word.end());
}

// Only exact, case-sensitive matches at or after the shown word are changed; earlier ones were
// already passed. Starting at word.pos makes the shown word the first one found, and the pos test
// keeps out an earlier word in the same run.
SpellReplaced replaceAll(const QString &text, const SpellWord &word, const QString &with)
{
    QList<SpellEdit> edits;
    qsizetype from = word.pos;
    while (const std::optional<SpellWord> w = nextWord(text, from)) {
        if (w->pos >= word.pos && w->text == word.text)
            edits.append(SpellEdit{w->pos, w->len, with});
        from = w->end();
    }
    return applyEdits(text, edits, word.end());
}

// The line holding the word is taken first and then narrowed to its sentence. Searching back from
// word.pos - 2 keeps the blank after a full stop before the word. In "Hi. Teh cat." with "Teh" at
// 4, the line is "Teh cat." with the word at 0.
SpellLine sentenceAround(const QString &text, const SpellWord &word, qsizetype maxSide)
{
    qsizetype start = word.pos;
    while (start > 0 && !isLineBreak(text.at(start - 1)))
        --start;
    qsizetype end = word.end();
    while (end < text.size() && !isLineBreak(text.at(end)))
        ++end;
    // The sentence: after the last full stop (or ! or ?) followed by a blank
    // before the word, up to and with the first one after it.
    for (qsizetype k = word.pos - 2; k >= start; --k) {
        if (endsSentence(text.at(k)) && text.at(k + 1).isSpace()) {
            start = k + 1;
            break;
        }
    }
    for (qsizetype k = word.end(); k < end; ++k) {
        if (endsSentence(text.at(k)) && (k + 1 == end || text.at(k + 1).isSpace())) {
            end = k + 1;
            break;
        }
    }
    while (start < word.pos && text.at(start).isSpace())
        ++start;
    while (end > word.end() && text.at(end - 1).isSpace())
        --end;

    // A long sentence is cut at a blank near maxSide on each side.
    QString before = text.mid(start, word.pos - start);
    QString after = text.mid(word.end(), end - word.end());
    const QString dots = QStringLiteral("...");
    // Cutting at the first blank at or after `cut` keeps at most maxSide characters; with no
    // blank, the cut falls inside a word. The returned offset, before.size(), counts the dots, so
    // it still marks the word.
    if (before.size() > maxSide) {
        const qsizetype cut = before.size() - maxSide;
        const qsizetype blank = before.indexOf(QLatin1Char(' '), cut);
        before = dots + (blank >= 0 ? before.mid(blank + 1) : before.mid(cut));
    }
    if (after.size() > maxSide) {
        // A blank at 0, right after the word, would leave nothing, so that case and the no-blank
        // case keep maxSide characters.
        const qsizetype blank = after.lastIndexOf(QLatin1Char(' '), maxSide);
        after = (blank > 0 ? after.left(blank) : after.left(maxSide)) + dots;
    }
    return SpellLine{before + word.text + after, before.size(), word.len};
}

// Order matters: findDictionary takes the first directory holding both files, so the system's
// hunspell folders come before the program's own.
QStringList defaultDictionaryDirs()
{
    QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell"),
                                                 QStandardPaths::LocateDirectory);
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        dirs << QDir::cleanPath(app + QStringLiteral("/dictionaries"))
             << QDir::cleanPath(app + QStringLiteral("/../share/norvane/dictionaries"));
    }
    return dirs;
}

std::optional<DictionaryFiles> findDictionary(const Files &files, const QStringList &dirs, const QString &language)
{
    for (const QString &dir : dirs) {
        if (dir.isEmpty())
            continue;
        DictionaryFiles d{Files::join(dir, language + QStringLiteral(".aff")),
                          Files::join(dir, language + QStringLiteral(".dic"))};
        // Both files must be in the same directory and readable; otherwise the next directory is
        // tried.
        if (files.isFile(d.aff) && files.isFile(d.dic) && QFileInfo(d.aff).isReadable() &&
            QFileInfo(d.dic).isReadable())
            return d;
    }
    return std::nullopt;
}

QString SpellContext::userDictionaryPath() const { return Files::join(settingsFolder, kUserDictionaryName); }

// userWords keeps each user word as typed. Hunspell gets only the ones its character set can hold,
// and listed() on userWords covers the rest.
struct SpellChecker::Impl {
    std::unique_ptr<Hunspell> hunspell;
    DictCodec codec = DictCodec::Utf8;
    QString encodingName;
    QSet<QString> userWords;

    void addToDictionary(const QString &word)
    {
        userWords.insert(word);
        if (const std::optional<std::string> enc = encodeFor(codec, word))
            hunspell->add(*enc);
    }
};

SpellChecker::SpellChecker(SpellContext &ctx, std::unique_ptr<Impl> impl) : m_ctx(ctx), m_impl(std::move(impl)) {}

SpellChecker::~SpellChecker() = default;

// No dictionary or an unknown character set shows a warning and returns nullptr. An unreadable
// user dictionary shows an error, but the checker is still returned without the user's words.
std::unique_ptr<SpellChecker> SpellChecker::open(SpellContext &ctx, Ui &ui)
{
    const std::optional<DictionaryFiles> dict = findDictionary(ctx.files, ctx.dictionaryDirs, ctx.language);
    if (!dict) {
        ui.warning(compose_texts::SpellNoDictionary1 + ctx.language + compose_texts::SpellNoDictionary2);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Hunspell takes paths as 8-bit file names, hence encodeName.
    impl->hunspell = std::make_unique<Hunspell>(QFile::encodeName(dict->aff).constData(),
                                                QFile::encodeName(dict->dic).constData());
    impl->encodingName = QString::fromStdString(impl->hunspell->get_dict_encoding());
    const std::optional<DictCodec> codec = codecFor(impl->encodingName);
    if (!codec) {
        ui.warning(compose_texts::SpellBadEncoding1 + ctx.language + compose_texts::SpellBadEncoding2 +
                   impl->encodingName + compose_texts::SpellBadEncoding3);
        return nullptr;
    }
    impl->codec = *codec;

    if (!ctx.settingsFolder.isEmpty()) {
        const QString path = ctx.userDictionaryPath();
        FileError err;
        if (const std::optional<QByteArray> data = readUserDictionary(ctx.files, path, &err)) {
            for (const QString &w : parseUserDictionary(*data))
                impl->addToDictionary(w);
        } else {
            ui.error(compose_texts::ErrorIn + compose_texts::SpellLoadRoutine + compose_texts::UserDictRead + path +
                     compose_texts::PathEnd);
        }
    }
    return std::unique_ptr<SpellChecker>(new SpellChecker(ctx, std::move(impl)));
}

QString SpellChecker::dictionaryEncoding() const { return m_impl->encodingName; }

// A word the dictionary's character set cannot hold counts as misspelt unless an ignore rule or a
// list lets it pass.
bool SpellChecker::isMisspelt(const QString &word) const
{
    if (word.isEmpty() || ignoreRule(word) != SpellIgnore::None)
        return false;
    if (listed(m_ctx.ignoredForRun, word) || listed(m_impl->userWords, word))
        return false;
    const std::optional<std::string> enc = encodeFor(m_impl->codec, word);
    return !enc || !m_impl->hunspell->spell(*enc);
}

std::optional<SpellWord> SpellChecker::nextMisspelling(const QString &text, qsizetype from) const
{
    while (std::optional<SpellWord> w = nextWord(text, from)) {
        if (isMisspelt(w->text))
            return w;
        from = w->end();
    }
    return std::nullopt;
}

// Suggestions keep Hunspell's order, with empty ones and duplicates dropped. User words come last,
// and only for words longer than two characters, so short words do not draw in every short user
// word.
QStringList SpellChecker::suggestions(const QString &word) const
{
    QStringList out;
    if (const std::optional<std::string> enc = encodeFor(m_impl->codec, word)) {
        for (const std::string &s : m_impl->hunspell->suggest(*enc)) {
            const QString q = decodeFrom(m_impl->codec, s);
            if (!q.isEmpty() && !out.contains(q))
                out.append(q);
        }
    }
    // Hunspell suggests the user's words it holds; those its character set
    // cannot hold are offered here when they are close.
    for (const QString &u : std::as_const(m_impl->userWords)) {
        if (!encodeFor(m_impl->codec, u) && !out.contains(u) && word.size() > 2 && editDistance(word, u) <= 2)
            out.append(u);
    }
    return out;
}

// The list is in SpellContext, so it outlasts this checker and is shared by every checker on the
// same context.
void SpellChecker::ignoreAll(const QString &word) { m_ctx.ignoredForRun.insert(word); }

bool SpellChecker::addWord(const QString &word, Ui &ui)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return false;
    // The word passes in memory at once, also when saving fails below; false then means only that
    // it was not saved, and the error was shown.
    m_impl->addToDictionary(w);

    const QString path = m_ctx.userDictionaryPath();
    const auto fail = [&] {
        ui.error(compose_texts::ErrorIn + compose_texts::SpellAddRoutine + compose_texts::UserDictWrite + path +
                 compose_texts::PathEndNotSaved);
        return false;
    };
    if (m_ctx.settingsFolder.isEmpty())
        return fail();
    // Read again: another checker may have added words since this one loaded.
    // What is there is kept byte for byte; the word goes at the end.
    FileError err;
    std::optional<QByteArray> data = readUserDictionary(m_ctx.files, path, &err);
    if (!data)
        return fail();
    // A word already in the file needs no write, and adding it still succeeds.
    if (parseUserDictionary(*data).contains(w))
        return true;
    // A last line without a newline gets one, so the new word starts its own line.
    if (!data->isEmpty() && !data->endsWith('\n'))
        data->append('\n');
    data->append(w.toUtf8());
    data->append('\n');
    // The settings folder is created if needed, so the first save works on a fresh setup.
    if (!m_ctx.files.mkpath(m_ctx.settingsFolder, &err) || !m_ctx.files.writeWhole(path, *data, &err))
        return fail();
    return true;
}

} // namespace nv
