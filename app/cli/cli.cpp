/*
 * Entry point of norvane-cli: run expects the command name as the first argument, answers --help,
 * -h and --version itself, and otherwise looks up the command's CommandSpec. The remaining
 * arguments are parsed against that spec into Options, required options are checked, and the
 * command's run function does the work and returns its exit code. Every parse error goes through
 * usageError, which prints the reason and the usage to err and returns ExitUsage.
 */
#include "app/cli/cli.h"

#include "app/cli/cli_docs.h"
#include "app/cli/commands.h"

#include "mainwin/settings.h"

#include <QMap>

namespace nv::cli {

namespace {

// Writes UTF-8 bytes as they are, adding no newline.
void print(FILE *f, const QString &text) { std::fputs(text.toUtf8().constData(), f); }

} // namespace

QString usageText()
{
    return QStringLiteral(
        "usage:\n"
        "  norvane-cli send   --server DIR --from USER [--local DIR] [--to NAMES] [--cc NAMES] [--bcc NAMES]\n"
        "                     [--urgent] [--receipt] [--body-file FILE]\n"
        "  norvane-cli queue  --server DIR --user USER\n"
        "  norvane-cli folder --local DIR --folder NAME [--user USER]\n"
        "  norvane-cli users  --server DIR\n"
        "  norvane-cli groups --server DIR\n"
        "  norvane-cli who    --server DIR\n"
        "  norvane-cli check  --server DIR [--local DIR] [--repair]\n"
        "  norvane-cli watch  --server DIR --user USER\n"
        "  norvane-cli --help | --version\n"
        "\n"
        "NAMES are separated by \";\"; a group is written (g)NAME. --to, --cc and --bcc may be given\n"
        "more than once: the names add up.\n"
        "check prints a JSON line for each link, special file, unreadable name, damaged or foreign file,\n"
        "leftover and over-full queue it finds, and exits 1 when it found any; --repair removes only the\n"
        "program's own temporaries older than an hour and queue text files unnamed for a week.\n");
}

int usageError(FILE *err, const QString &reason)
{
    print(err, QStringLiteral("norvane-cli: ") + reason + QLatin1Char('\n'));
    print(err, usageText());
    return ExitUsage;
}

const QList<CommandSpec> &commands()
{
    // Built on first call and shared afterwards.
    static const QList<CommandSpec> list = {sendCommand(),   queueCommand(), folderCommand(), usersCommand(),
                                            groupsCommand(), whoCommand(),   checkCommand(),  watchCommand()};
    return list;
}

int run(const QStringList &args, FILE *out, FILE *err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        print(out, helpText());
        return ExitOk;
    }
    if (first == QLatin1String("--version")) {
        print(out, QStringLiteral("norvane-cli ") + VersionText(QString()) + QLatin1Char('\n'));
        return ExitOk;
    }
    const CommandSpec *command = nullptr;
    // The loop does not stop at a match, so if two specs had the same name the later one would
    // win.
    for (const CommandSpec &c : commands())
        if (c.name == first)
            command = &c;
    if (!command)
        return usageError(err, first.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option %1").arg(first)
                                                                    : QStringLiteral("unknown command %1").arg(first));
    Options opts;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // --help ends parsing: the arguments after it are not checked and required options are not
        // enforced.
        if (a == QLatin1String("--help")) {
            print(out, usageText());
            return ExitOk;
        }
        if (command->valueOptions.contains(a)) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("option %1 needs a value").arg(a));
            // The next argument is taken whatever it looks like, so "--to --cc" makes "--cc" the
            // value of --to.
            const QString &value = args[++i];
            if (!opts.values.contains(a))
                opts.values.insert(a, value);
            else if (command->listOptions.contains(a))
                opts.values[a] += QLatin1Char(';') + value;
            else
                return usageError(err, QStringLiteral("option %1 given twice").arg(a));
        } else if (command->flagOptions.contains(a)) {
            if (opts.flags.contains(a))
                return usageError(err, QStringLiteral("option %1 given twice").arg(a));
            opts.flags.append(a);
        } else {
            return usageError(err, a.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option %1").arg(a)
                                                                   : QStringLiteral("unexpected argument %1").arg(a));
        }
    }
    // Checked only after every argument is parsed; the first missing option in requiredOptions
    // order is the one reported.
    for (const QString &req : command->requiredOptions)
        if (!opts.values.contains(req))
            return usageError(err, QStringLiteral("%1 needs %2").arg(command->name, req));
    return command->run(opts, out, err);
}

} // namespace nv::cli
