#pragma once
// What norvane-cli tells of itself, from one source: --help, the manual page
// (roff, section 1) and the bash and zsh completions are all made from the
// command table (commands()), the usage lines (usageText()) and the texts
// below, so that none of them can leave a command or an option out.
#include <QString>

namespace nv::cli {

// What the value of an option is, for the completions.
enum class ValueKind { None, Directory, File, User, Names, Folder };

struct OptionDoc {
    QString name;    // "--server"
    QString value;   // "DIR"; empty for a flag
    ValueKind kind;
    QString meaning; // one sentence
};

struct CommandDoc {
    QString name;
    QString summary;     // one line, for --help and the completions
    QString description; // paragraphs separated by "\n\n", for the manual
};

// The documentation of every option and command; an option or a command
// without an entry is documented by its name alone.
OptionDoc optionDoc(const QString &option);
CommandDoc commandDoc(const QString &command);

QString helpText();
QString manPage();
QString bashCompletion();
QString zshCompletion();

} // namespace nv::cli
