#pragma once
// Records and text files hold Windows-1252 bytes; memory holds QString.
#include <QByteArray>
#include <QString>

namespace nv {

QString fromAnsi(const char *data, qsizetype len);
inline QString fromAnsi(const QByteArray &bytes) { return fromAnsi(bytes.constData(), bytes.size()); }

// Characters the code page cannot hold become '?'.
QByteArray toAnsi(const QString &text);
// The same into out, at most max characters (a surrogate pair is one);
// returns how many bytes it wrote. No allocation.
qsizetype toAnsiInto(QStringView text, char *out, qsizetype max);
char toAnsiChar(QChar c);

// Whether every character of text has a Windows-1252 byte, so that it is
// written as it stands and not as "?". Names and fields that older clients
// read are checked with it where they are typed.
bool fitsWindows1252(const QString &text);
// The characters of text that have none, each once, in order of appearance.
QString charsOutsideWindows1252(const QString &text);
// Characters, each in double quotes, separated by ", ": "ł", "→" (a
// surrogate pair is one character). How a refusal lists them.
QString quotedChars(const QString &chars);

// Upper case as the name fields convert what is typed: every letter whose
// capital Windows-1252 holds becomes that capital, one character for one
// (so "ß" and "µ" stay as they are).
QString upperCaseTyped(const QString &text);

} // namespace nv
