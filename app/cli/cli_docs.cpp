/*
 * Builds the --help text, the roff manual page and the bash and zsh completion scripts from
 * commands(), usageText() and two static tables of option and command texts. optionDoc and
 * commandDoc look entries up by name and fall back to an entry holding only the name, so a command
 * or option missing from the tables still appears, with empty texts. Every generator walks
 * commands() in its order, and optionsOf lists a command's value options before its flags, so
 * option order in all outputs follows each CommandSpec. roff escapes text for the manual, and
 * valueOptions groups option names by ValueKind for the bash case patterns.
 */
#include "app/cli/cli_docs.h"

#include "app/cli/cli.h"
#include "mainwin/settings.h"

#include <QList>

namespace nv::cli {

namespace {

// Built once, on the first call. The value field doubles as the flag marker: an empty value means
// the option takes no argument. The kind field chooses what the completions offer for the value.
const QList<OptionDoc> &optionDocs()
{
    // Lookup is a linear scan by exact name, so entry order here does not affect any output; the
    // first entry with a matching name wins.
    static const QList<OptionDoc> docs = {
        {QStringLiteral("--server"), QStringLiteral("DIR"), ValueKind::Directory,
         QStringLiteral("The network directory the workstations share (the client's ServerDir).")},
        {QStringLiteral("--local"), QStringLiteral("DIR"), ValueKind::Directory,
         QStringLiteral("The local directory of the user (the client's LocalDir); with send, the message is also kept in "
                        "the user's Outbox folder there.")},
        {QStringLiteral("--from"), QStringLiteral("USER"), ValueKind::User,
         QStringLiteral("The user the message comes from.")},
        {QStringLiteral("--user"), QStringLiteral("USER"), ValueKind::User,
         QStringLiteral("The user whose queue or folder is read.")},
        {QStringLiteral("--to"), QStringLiteral("NAMES"), ValueKind::Names, QStringLiteral("The recipients.")},
        {QStringLiteral("--cc"), QStringLiteral("NAMES"), ValueKind::Names,
         QStringLiteral("The recipients of a copy.")},
        {QStringLiteral("--bcc"), QStringLiteral("NAMES"), ValueKind::Names,
         QStringLiteral("The recipients of a blind copy: the others do not see them.")},
        {QStringLiteral("--urgent"), QString(), ValueKind::None,
         QStringLiteral("Marks the message urgent: it opens by itself at the recipient.")},
        {QStringLiteral("--receipt"), QString(), ValueKind::None,
         QStringLiteral("Asks for a read receipt.")},
        {QStringLiteral("--body-file"), QStringLiteral("FILE"), ValueKind::File,
         QStringLiteral("Reads the text of the message from FILE instead of the standard input.")},
        {QStringLiteral("--folder"), QStringLiteral("NAME"), ValueKind::Folder,
         QStringLiteral("The mailbox folder to read; INBOX, OUTBOX and DELETED need --user.")},
        {QStringLiteral("--repair"), QString(), ValueKind::None,
         QStringLiteral("With check: removes the program's own temporaries older than an hour and queue text files "
                        "no message has named for a week, each only while its name still holds the file found.")},
    };
    return docs;
}

// The summary feeds --help and the zsh command list; the description is used only by the manual
// page, which falls back to the summary when it is empty.
const QList<CommandDoc> &commandDocs()
{
    static const QList<CommandDoc> docs = {
        {QStringLiteral("send"), QStringLiteral("send a message to users and groups"),
         QStringLiteral("Sends a message, read from the standard input or --body-file, to the users and groups given, "
                        "as the client's multiple-recipient window sends it. Nothing is asked: an urgent message to "
                        "someone who is not signed in waits in the queue.")},
        {QStringLiteral("queue"), QStringLiteral("list the messages waiting for a user"),
         QStringLiteral("Prints the messages waiting in the shared queue for USER, newest first, one JSON object a "
                        "line. Nothing is removed.")},
        {QStringLiteral("folder"), QStringLiteral("list the messages of a mailbox folder"),
         QStringLiteral("Prints the messages of a mailbox folder under the local directory, newest first, one JSON "
                        "object a line. A folder of an older layout is converted in memory only.")},
        {QStringLiteral("users"), QStringLiteral("list the users"),
         QStringLiteral("Prints the users of the network directory, one JSON object a line: name, privilege and "
                        "whether a password is used. Passwords are never printed.")},
        {QStringLiteral("groups"), QStringLiteral("list the groups and their members"),
         QStringLiteral("Prints the groups of the network directory with their members, one JSON object a line.")},
        {QStringLiteral("who"), QStringLiteral("list the users whose client is running"),
         QStringLiteral("Prints the users whose client has stamped its presence lately, one JSON object a line.")},
        {QStringLiteral("check"), QStringLiteral("look over the shared directory for what does not belong"),
         QStringLiteral("Prints a JSON object a line for each link, special file, name that cannot be read, damaged "
                        "or foreign file, leftover and over-full queue found in the network directory (and, with "
                        "--local, the local one), and ends with status 1 when it found any. Nothing is changed "
                        "without --repair.")},
        {QStringLiteral("watch"), QStringLiteral("print each message for a user as it arrives"),
         QStringLiteral("Prints the messages waiting for USER, then each message as it arrives in the queue, one "
                        "JSON object a line, flushed at once, so that a script can forward alerts. It only reads: "
                        "the user's client still finds every message. It looks once a second and runs until it "
                        "gets SIGINT or SIGTERM, then ends with status 0. When the queue directory disappears it "
                        "says so on the standard error and ends with status 1.")},
    };
    return docs;
}

// Text for roff: a leading dot or quote would be read as a request, a
// backslash as an escape, a hyphen in an option as a hyphen.
QString roff(const QString &text)
{
    // Backslashes are escaped first; the later replacements add backslashes of their own, which
    // must not be doubled. For "a-b" this gives "a\-b", whereas escaping backslashes afterwards
    // would give "a\e-b". A text such as ".x" becomes "\&.x".
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// Value options come first, then flags, e.g. for check: --server, --local, --repair.
QStringList optionsOf(const CommandSpec &c) { return c.valueOptions + c.flagOptions; }

// A required option appears bare, any other inside brackets. For check this gives "--server DIR",
// "[--local DIR]" and "[--repair]"; an option without an OptionDoc entry has an empty value and is
// shown like a flag.
QString optionSynopsis(const CommandSpec &c, const QString &option)
{
    const OptionDoc d = optionDoc(option);
    QString s = d.value.isEmpty() ? option : option + QLatin1Char(' ') + d.value;
    return c.requiredOptions.contains(option) ? s : QLatin1Char('[') + s + QLatin1Char(']');
}

} // namespace

// An unknown option gets kind None and an empty value. It is then shown as a flag in the synopsis
// and in zsh, and never gets a value case in bash.
OptionDoc optionDoc(const QString &option)
{
    for (const OptionDoc &d : optionDocs())
        if (d.name == option)
            return d;
    return {option, QString(), ValueKind::None, QString()};
}

// An unknown command gets empty texts: --help shows its name alone, and the manual prints an empty
// line under it.
CommandDoc commandDoc(const QString &command)
{
    for (const CommandDoc &d : commandDocs())
        if (d.name == command)
            return d;
    return {command, QString(), QString()};
}

// Contains the program line, the usage, one line per command, and the exit statuses.
QString helpText()
{
    QString text = QStringLiteral("norvane-cli: the command-line companion of the Norvane messaging client.\n\n");
    text += usageText();
    text += QStringLiteral("\ncommands:\n");
    for (const CommandSpec &c : commands())
        text += QStringLiteral("  %1 %2\n").arg(c.name, -7).arg(commandDoc(c.name).summary);
    text += QStringLiteral("\nexit status: 0 done, 1 failed (one line on stderr says why), 2 wrong usage.\n"
                           "More in the manual page: man norvane-cli\n");
    return text;
}

QString manPage()
{
    QString m;
    // The header line takes the text VersionText returns for an empty argument; the name and title
    // are written pre-escaped.
    m += QStringLiteral(".TH NORVANE\\-CLI 1 \"\" \"norvane-cli %1\" \"User Commands\"\n").arg(VersionText(QString()));
    m += QStringLiteral(".SH NAME\nnorvane\\-cli \\- the command\\-line companion of the Norvane messaging client\n");
    m += QStringLiteral(".SH SYNOPSIS\n.nf\n");
    // Only indented usage lines are kept; any other line is dropped.
    for (const QString &line : usageText().split(QLatin1Char('\n'))) {
        // Checked before the two-space case, because a three-space line also starts with two
        // spaces and would otherwise lose its extra indentation.
        if (line.startsWith(QStringLiteral("   "))) // a continued line
            m += QStringLiteral("    ") + roff(line.trimmed()) + QLatin1Char('\n');
        else if (line.startsWith(QStringLiteral("  ")))
            m += roff(line.trimmed()) + QLatin1Char('\n');
    }
    // This fixed text does not pass through roff, so its hyphens are written already escaped.
    m += QStringLiteral(".fi\n.SH DESCRIPTION\n"
                        "norvane\\-cli sends messages into the network directory the Norvane clients share and "
                        "reads its queue, users, groups and presence stamps, and the mailbox folders of a local "
                        "directory. It never asks: where the desktop client would ask a question, the answer is "
                        "No and the question is reported. Read commands print one JSON object a line.\n"
                        ".PP\nNAMES are separated by \";\"; a group is written (g)NAME.\n");
    m += QStringLiteral(".SH COMMANDS\n");
    // One tagged paragraph per command: the bold name, then the synopsis of all its options.
    for (const CommandSpec &c : commands()) {
        QStringList parts;
        for (const QString &o : optionsOf(c))
            parts << optionSynopsis(c, o);
        // The joined synopsis goes through roff, so "--server DIR" comes out as "\-\-server DIR".
        m += QStringLiteral(".TP\n.B norvane\\-cli %1\n%2\n.br\n").arg(c.name, roff(parts.join(QLatin1Char(' '))));
        const CommandDoc d = commandDoc(c.name);
        m += roff(d.description.isEmpty() ? d.summary : d.description) + QLatin1Char('\n');
    }
    m += QStringLiteral(".SH OPTIONS\n");
    // An option shared by several commands, such as --server, is described once, where the first
    // command in commands() uses it.
    QStringList seen;
    for (const CommandSpec &c : commands()) {
        for (const QString &o : optionsOf(c)) {
            if (seen.contains(o))
                continue;
            seen << o;
            const OptionDoc d = optionDoc(o);
            // .BR alternates bold and roman, and the leading space inside the quotes separates the
            // two: "--server" gives ".BR \-\-server " DIR"", printed as a bold \-\-server followed
            // by a roman DIR.
            m += QStringLiteral(".TP\n.BR %1%2\n%3\n")
                     .arg(roff(o), d.value.isEmpty() ? QString() : QStringLiteral(" \" ") + d.value + QLatin1Char('"'),
                          roff(d.meaning));
        }
    }
    // Written by hand, outside the loop over the command table.
    m += QStringLiteral(".TP\n.B \\-\\-help\nPrints the usage and the commands.\n"
                        ".TP\n.B \\-\\-version\nPrints the version.\n");
    m += QStringLiteral(".SH EXIT STATUS\n.TP\n.B 0\nDone.\n.TP\n.B 1\nFailed; one line on the standard error "
                        "names the file and the reason.\n.TP\n.B 2\nWrong usage: the reason and the usage are "
                        "printed on the standard error.\n");
    // In roff \e prints a backslash, so the shell example reads printf 'Coffee?\n'.
    m += QStringLiteral(".SH EXAMPLES\n.nf\n"
                        "printf 'Coffee?\\en' | norvane\\-cli send \\-\\-server /srv/norvane \\-\\-from BOB \\-\\-to ANN\n"
                        "norvane\\-cli watch \\-\\-server /srv/norvane \\-\\-user ANN | while read \\-r line; do ...; done\n"
                        ".fi\n");
    m += QStringLiteral(".SH SEE ALSO\n.BR norvane (1)\n");
    return m;
}

namespace {

// Joins, with "|", the value options of the given kind for a bash case pattern, e.g.
// "--server|--local" for Directory, in first-use order across commands(). Flags are never
// included, so no flag gets a case line. The result is empty when no option has that kind.
QString valueOptions(ValueKind kind)
{
    QStringList names;
    for (const CommandSpec &c : commands())
        for (const QString &o : c.valueOptions)
            if (optionDoc(o).kind == kind && !names.contains(o))
                names << o;
    return names.join(QLatin1Char('|'));
}

// Prints the names of the users or groups of the network directory given
// by --server on the command line being completed.
const char *kNamesHelper = R"sh(
_norvane_cli_list() { # users|groups SERVER
  [ -n "$2" ] || return 0
  command norvane-cli "$1" --server "$2" 2>/dev/null | sed -n 's/^{"name": "\([^"\\]*\)".*/\1/p'
}
)sh";

// The candidates on standard input that begin with the word being
// completed, quoted for the shell: "(g)SALES" must not reach it bare.
const char *kBashReply = R"sh(_norvane_cli_reply() { # CUR
  local w; COMPREPLY=()
  while IFS= read -r w; do [[ $w == "$1"* ]] && COMPREPLY+=("$(printf '%q' "$w")"); done
}
)sh";

} // namespace

// The generated function first looks through the words before the cursor for --server, to pass its
// value to the user and group lookups; without it, _norvane_cli_list returns nothing. At the first
// word it offers the command names together with --help and --version. After that, a previous word
// that is a value option completes that value and returns. Otherwise the command word picks the
// list of options to offer.
QString bashCompletion()
{
    QString s = QStringLiteral("# bash completion for norvane-cli (made by the program from its command table)\n");
    s += QString::fromLatin1(kNamesHelper);
    s += QString::fromLatin1(kBashReply);
    QStringList names;
    for (const CommandSpec &c : commands())
        names << c.name;
    s += QStringLiteral("_norvane_cli() {\n"
                        "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} server= i\n"
                        "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
                        "    [ \"${COMP_WORDS[i]}\" = --server ] && server=${COMP_WORDS[i+1]}\n"
                        "  done\n"
                        "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                        "    COMPREPLY=($(compgen -W \"%1 --help --version\" -- \"$cur\")); return\n"
                        "  fi\n"
                        "  case $prev in\n")
             .arg(names.join(QLatin1Char(' ')));
    // Appends to s by reference and skips a kind that no command uses, so the script never holds a
    // case line with an empty pattern.
    const auto caseLine = [&](ValueKind kind, const QString &action) {
        const QString opts = valueOptions(kind);
        if (!opts.isEmpty())
            s += QStringLiteral("    %1) %2; return ;;\n").arg(opts, action);
    };
    // The cases are written in this order; no option belongs to two kinds, so the order cannot
    // change which case matches.
    caseLine(ValueKind::Directory, QStringLiteral("COMPREPLY=($(compgen -d -- \"$cur\"))"));
    caseLine(ValueKind::File, QStringLiteral("COMPREPLY=($(compgen -f -- \"$cur\"))"));
    caseLine(ValueKind::User,
             QStringLiteral("_norvane_cli_reply \"$cur\" < <(_norvane_cli_list users \"$server\")"));
    // Users first, then groups prefixed "(g)", which is how send tells a group from a user;
    // _norvane_cli_reply quotes each candidate for the shell.
    caseLine(ValueKind::Names,
             QStringLiteral("_norvane_cli_reply \"$cur\" < <(_norvane_cli_list users \"$server\"; "
                            "_norvane_cli_list groups \"$server\" | sed 's/^/(g)/')"));
    // The reply is empty, so after --folder nothing is offered, not even the option list.
    caseLine(ValueKind::Folder, QStringLiteral("COMPREPLY=()"));
    // Keyed on the command word. A command's options are offered again even when they have already
    // been typed.
    s += QStringLiteral("  esac\n  case ${COMP_WORDS[1]} in\n");
    for (const CommandSpec &c : commands())
        s += QStringLiteral("    %1) COMPREPLY=($(compgen -W \"%2 --help\" -- \"$cur\")) ;;\n")
                 .arg(c.name, optionsOf(c).join(QLatin1Char(' ')));
    // Binds the function to the program name when the script is sourced.
    s += QStringLiteral("  esac\n}\ncomplete -F _norvane_cli norvane-cli\n");
    return s;
}

// The "#compdef" tag has to be the first line for zsh to pick the file up as the completion for
// norvane-cli. The script shares the bash user and group lister, but not the bash reply helper.
QString zshCompletion()
{
    QString s = QStringLiteral("#compdef norvane-cli\n# zsh completion for norvane-cli (made by the program from its "
                               "command table)\n");
    s += QString::fromLatin1(kNamesHelper);
    // The (I) subscript flag gives the index of the last word equal to --server, or 0 when there
    // is none, so an empty server name reaches the lister, which then prints nothing.
    s += QStringLiteral("_norvane_cli_server() { local i=${words[(I)--server]}; (( i )) && print -r -- \"${words[i+1]}\"; }\n"
                        "_norvane_cli_users() {\n"
                        "  local -a n; n=(${(f)\"$(_norvane_cli_list users \"$(_norvane_cli_server)\")\"})\n"
                        "  compadd -a n\n}\n"
                        "_norvane_cli_names() {\n"
                        "  local server=\"$(_norvane_cli_server)\"; local -a n g\n"
                        "  n=(${(f)\"$(_norvane_cli_list users \"$server\")\"})\n"
                        "  g=(${(f)\"$(_norvane_cli_list groups \"$server\")\"})\n"
                        "  compadd -a n; (( ${#g} )) && compadd -p '(g)' -a g\n}\n"
                        "_norvane_cli() {\n"
                        "  local -a cmds\n  cmds=(\n");
    // Each entry is "name:summary", the form _describe reads.
    for (const CommandSpec &c : commands())
        s += QStringLiteral("    '%1:%2'\n").arg(c.name, commandDoc(c.name).summary);
    // Removing the command word and decrementing CURRENT lets _arguments parse the rest as if the
    // command were the program itself.
    s += QStringLiteral("  )\n"
                        "  if (( CURRENT == 2 )); then\n"
                        "    _describe command cmds; compadd -- --help --version; return\n"
                        "  fi\n"
                        "  local cmd=${words[2]}\n"
                        "  shift words; (( CURRENT-- ))\n"
                        "  case $cmd in\n");
    for (const CommandSpec &c : commands()) {
        s += QStringLiteral("    %1) _arguments").arg(c.name);
        for (const QString &o : optionsOf(c)) {
            const OptionDoc d = optionDoc(o);
            QString meaning = d.meaning;
            // The meaning goes inside a single-quoted spec, so each quote is closed, escaped and
            // reopened as '\''. Brackets become parentheses because _arguments delimits the
            // description with [ ], as in "--server[The network directory ... (the client's
            // ServerDir).]".
            meaning.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            meaning.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
            QString action;
            // A flag keeps an empty action, so its spec takes no argument. For the others,
            // ":message:action" adds one argument. For Folder the action is a single space, which
            // makes zsh show the message without offering any candidates.
            switch (d.kind) {
            case ValueKind::None: break;
            case ValueKind::Directory: action = QStringLiteral(":directory:_files -/"); break;
            case ValueKind::File: action = QStringLiteral(":file:_files"); break;
            case ValueKind::User: action = QStringLiteral(":user:_norvane_cli_users"); break;
            case ValueKind::Names: action = QStringLiteral(":names:_norvane_cli_names"); break;
            case ValueKind::Folder: action = QStringLiteral(":folder: "); break;
            }
            s += QStringLiteral(" \\\n        '%1[%2]%3'").arg(o, meaning, action);
        }
        s += QStringLiteral(" ;;\n");
    }
    // The last line calls the function once, which runs the completion when zsh loads the file.
    s += QStringLiteral("  esac\n}\n_norvane_cli \"$@\"\n");
    return s;
}

} // namespace nv::cli
