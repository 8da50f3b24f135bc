/*
 * Stateless text and name helpers: a move that never overwrites, base names, swapping date field
 * order, NUL cutting, space trimming, file-name checks, ASCII lower-casing and reducing stored
 * names to bare file names. The shape check in the anonymous namespace is shared by
 * usableAsFileName and typedNameProblem, so both refuse the same names. Only MoveAFile reaches the
 * user interface and the disk, through the Ui and Files it is given.
 */
#include "store/helpers.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "store/store_texts.h"

#include <algorithm>

namespace nv {

namespace {

// MoveAFile's plain-box texts, each placed round the path as prefix and suffix.
const QString kMoveNoSource1 = QStringLiteral("Error in MoveAFile(): file '");
const QString kMoveNoSource2 = QStringLiteral("' does not exist.");
const QString kMoveBadDest1 = QStringLiteral("Error in MoveAFile(): invalid TO file encountered: '");
const QString kMoveBadDest2 = QStringLiteral("'.");

// Both separators count: stored paths come from Windows clients.
qsizetype lastSeparator(const QString &s)
{
    // lastIndexOf gives -1 for a missing character, so the result is -1 only when neither
    // separator occurs; for "C:\mail/x" it is 7, the '/'.
    return std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
}

// The shape of a file name, whatever its characters: see usableAsFileName.
bool fitsFileNameRules(const QString &name)
{
    // "", "." and ".." name no file, whatever characters follow the checks below.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'\0':
        case u'*':
        case u'?':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

bool MoveAFile(Ui &ui, Files &files, const QString &source, const QString &dest)
{
    if (!files.exists(source)) {
        ui.plain(kMoveNoSource1 + source + kMoveNoSource2);
        return false;
    }
    // dest must have a directory part: "x.txt" is refused, while "\x.txt" gives an empty
    // directory, which is the root.
    const qsizetype sep = lastSeparator(dest);
    if (sep < 0) {
        ui.plain(kMoveBadDest1 + dest + kMoveBadDest2);
        return false;
    }
    const QString dir = dest.left(sep);
    // An empty directory part is the root, which always exists.
    if (!dir.isEmpty() && !files.isDir(dir))
        files.mkpath(dir); // a failure shows as a failed copy
    // copyNoOverwrite refuses an existing dest, so on failure the source is kept and no file is
    // replaced.
    if (!files.copyNoOverwrite(source, dest))
        return false;
    files.remove(source); // a copy left behind is harmless; not reported
    return true;
}

QString FileBaseName(const QString &path)
{
    // A ':' also ends the directory part, so "C:report.txt" gives "report"; with no separator sep
    // is -1 and mid(0) keeps the whole text.
    const qsizetype sep = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    // The 80-character cut comes before the search for the last dot, so a dot beyond it is not
    // seen; "a.b.txt" gives "a.b".
    const QString name = CutAtNul(path.mid(sep + 1).left(80));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

QString DateYmdToMdy(const QString &s)
{
    // For "1234/56/78": mid(5,2) is "56", mid(8,2) is "78", mid(0,4) is "1234", giving
    // "56/78/1234".
    return s.mid(5, 2) + QLatin1Char('/') + s.mid(8, 2) + QLatin1Char('/') + s.mid(0, 4);
}

QString DateMdyToYmd(const QString &s)
{
    return s.mid(6, 4) + QLatin1Char('/') + s.mid(0, 2) + QLatin1Char('/') + s.mid(3, 2);
}

QString CutAtNul(const QString &s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}

QString TrimSpaces(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool usableAsFileName(const QString &name) { return fitsFileNameRules(name) && fitsWindows1252(name); }

QString fileNameRefusal(const QString &name)
{
    const QString kind = store_texts::NameRefused1 + name + QLatin1Char('"');
    // typedNameProblem returns "" for an empty name, so the empty case needs its own text here.
    if (name.isEmpty())
        return kind + store_texts::NameEmpty;
    return typedNameProblem(kind, name);
}

QString typedNameProblem(const QString &kindOfName, const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (!fitsFileNameRules(name))
        return kindOfName + store_texts::NameNotAFileName;
    const QString outside = charsOutsideWindows1252(name);
    if (!outside.isEmpty())
        return kindOfName + store_texts::NameCharsNotHeld + quotedChars(outside);
    return QString();
}

QString asciiLower(QString name)
{
    // Only A-Z are shifted by 32 to a-z; a letter outside ASCII keeps its case.
    for (QChar &c : name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return name;
}

QString bareFileName(const QString &stored)
{
    const QString cut = CutAtNul(stored);
    // "..\..\x.txt" gives "x.txt"; "dir\" gives "", since nothing follows its last separator.
    const QString name = cut.mid(lastSeparator(cut) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

} // namespace nv
