// norvane-cli's --help, manual page and completions come from one command
// table; the usage lines are written by hand, so they are held to it here.
#include "app/cli/cli.h"
#include "app/cli/cli_docs.h"
#include "support/process_runner.h"
#include "support/record_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nv::cli;

namespace {

// The usage line of a command, with the lines that continue it.
QString usageOf(const QString &command)
{
    // The lines of usageText() are scanned in order, and in each block the matching lines are
    // collected.
    QString found;
    bool in = false;
    for (const QString &line : usageText().split(QLatin1Char('\n'))) {
        // A line that starts a usage block turns collection on only when its fourth
        // space-separated section is the command. For example, "  norvane-cli who --server DIR"
        // splits into "", "", "norvane-cli", "who", and so on. Section 3 is therefore "who".
        if (line.startsWith(QStringLiteral("  norvane-cli ")))
            in = line.section(QLatin1Char(' '), 3, 3) == command;
        else if (!line.startsWith(QStringLiteral("     ")))
            in = false;
        // Lines are appended with no separator. A continuation line keeps its five leading spaces,
        // so options on different lines stay apart in the joined string.
        if (in)
            found += line;
    }
    // The result is empty when no usage line names the command, and the test below reports that.
    return found;
}

// Each command in commands() must show up in the help text, the manual page and both completion
// scripts, and must have a summary. Each of its options must have a meaning, must appear in the
// command's usage line with its value placeholder, and must be shown in brackets exactly when the
// command does not require it.
TEST(CliDocs, HelpManualAndCompletionsNameEveryCommandAndOption)
{
    const QString help = helpText();
    QString man = manPage();
    // roff writes hyphens as "\-". Turning them back into "-" lets option names be searched as
    // plain text.
    man.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString bash = bashCompletion();
    const QString zsh = zshCompletion();
    for (const CommandSpec &c : commands()) {
        SCOPED_TRACE(c.name.toStdString());
        const QString usage = usageOf(c.name);
        EXPECT_FALSE(usage.isEmpty()) << "no usage line";
        // The command must start an indented help line and be followed by a space. The space keeps
        // a short name from passing by being the prefix of a longer one.
        EXPECT_TRUE(help.contains(QStringLiteral("\n  ") + c.name + QLatin1Char(' ')));
        EXPECT_TRUE(man.contains(QStringLiteral(".B norvane-cli ") + c.name + QLatin1Char('\n')));
        // In the bash script each command has a case branch "name) ". In the zsh script the branch
        // goes straight to _arguments.
        EXPECT_TRUE(bash.contains(QStringLiteral("    ") + c.name + QStringLiteral(") ")));
        EXPECT_TRUE(zsh.contains(QStringLiteral("    ") + c.name + QStringLiteral(") _arguments")));
        EXPECT_FALSE(commandDoc(c.name).summary.isEmpty());
        for (const QString &o : c.valueOptions + c.flagOptions) {
            SCOPED_TRACE(o.toStdString());
            const OptionDoc d = optionDoc(o);
            EXPECT_FALSE(d.meaning.isEmpty());
            // A flag option has an empty value placeholder, so only its name is searched for. A
            // value option is searched for with its placeholder: if d.value were "DIR", "--server"
            // would be looked for as "--server DIR".
            const QString withValue = d.value.isEmpty() ? o : o + QLatin1Char(' ') + d.value;
            EXPECT_TRUE(usage.contains(withValue)) << usage.toStdString();
            // The two sides must be equal. A required option may never appear in brackets, and an
            // optional one always must.
            EXPECT_EQ(usage.contains(QLatin1Char('[') + withValue + QLatin1Char(']')), !c.requiredOptions.contains(o));
            EXPECT_TRUE(man.contains(QStringLiteral(".BR ") + o));
            // A zsh _arguments spec quotes the option and puts its description in brackets
            // straight after it.
            EXPECT_TRUE(zsh.contains(QStringLiteral("'") + o + QLatin1Char('[')));
        }
    }
}

TEST(CliDocs, ManualPageFormatsWithoutWarnings)
{
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is not installed";
    // The -man flag loads the man macros, -ww turns on every warning and -z discards the formatted
    // output. Any warning therefore shows up on stderr, which must stay empty.
    const ProcessRun r = runProcess(groff, {"-man", "-Tutf8", "-ww", "-z"}, manPage().toUtf8());
    EXPECT_EQ(r.exit.code, 0);
    EXPECT_EQ(r.err, "");
}

// Runs the bash completion as bash would for the words given (the last one
// being completed) and returns what it offers.
QStringList complete(const QString &script, const QStringList &words)
{
    // Each word is put in single quotes. This way an empty word, meaning nothing has been typed
    // yet, still takes up its own slot in COMP_WORDS.
    QStringList quoted;
    for (const QString &w : words)
        quoted << QLatin1Char('\'') + w + QLatin1Char('\'');
    // The directory of the built binary is put first on PATH. Any program the script calls by the
    // command's name is then the one under test.
    const QString cliDir = QFileInfo(QStringLiteral(NV_CLI_PATH)).absolutePath();
    // These are the variables bash sets for a completion function. COMP_CWORD is the index of the
    // last word, so {"norvane-cli", "w"} gives 1. COMPREPLY is then printed one entry per line.
    const QString run = QStringLiteral("PATH='%1':$PATH; source '%2'; COMP_WORDS=(%3); COMP_CWORD=%4; _norvane_cli; "
                                       "printf '%s\\n' \"${COMPREPLY[@]}\"")
                            .arg(cliDir, script, quoted.join(QLatin1Char(' ')))
                            .arg(words.size() - 1);
    const ProcessRun r = runProcess(QStandardPaths::findExecutable(QStringLiteral("bash")), {"-c", run});
    // Output on stderr from sourcing the script or from running the function fails the test.
    EXPECT_EQ(r.err, "");
    // Empty lines are dropped and the list is sorted, so the comparison does not depend on the
    // order the script produces.
    QStringList out = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.sort();
    return out;
}

TEST(CliDocs, ShellsCompleteCommandsOptionsAndTheNamesOfTheServerGiven)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        GTEST_SKIP() << "bash is not installed";
    QTemporaryDir tmp;
    const QString net = tmp.filePath("net");
    QDir().mkpath(net);
    const auto put = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    // The server gets a users file with two records in the 3.0 layout and a group SALES made of
    // both users.
    put(net + "/users.dat", userRec30({"3.0", "ANN", "0", "", "N"}).bytes() + userRec30({"3.0", "BOB", "0", "", "N"}).bytes());
    put(net + "/SALES.nvg", memberFile({"ANN", "BOB"}));
    const QString script = tmp.filePath("norvane-cli");
    put(script, bashCompletion().toUtf8());

    // A partial command word completes to every command that starts with it.
    EXPECT_EQ(complete(script, {"norvane-cli", "w"}), (QStringList{"watch", "who"}));
    EXPECT_EQ(complete(script, {"norvane-cli", "watch", "--"}), (QStringList{"--help", "--server", "--user"}));
    // With --server given, --to offers users and groups. The parentheses of a group's "(g)" prefix
    // come back escaped for the shell.
    EXPECT_EQ(complete(script, {"norvane-cli", "send", "--server", net, "--to", ""}),
              (QStringList{"ANN", "BOB", "\\(g\\)SALES"}));
    // The typed prefix "B" narrows the offered names to BOB.
    EXPECT_EQ(complete(script, {"norvane-cli", "queue", "--server", net, "--user", "B"}), (QStringList{"BOB"}));
    // Without --server there are no names to offer.
    EXPECT_EQ(complete(script, {"norvane-cli", "send", "--from", ""}), QStringList());

    // The zsh completion reads the names the same way.
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    // The bash checks above have already run and count, even when zsh is missing and the rest is
    // skipped.
    if (zsh.isEmpty())
        GTEST_SKIP() << "zsh is not installed";
    const QString zshScript = tmp.filePath("_norvane-cli");
    put(zshScript, zshCompletion().toUtf8());
    // Passing -n makes zsh parse the script without running it, so only its syntax is checked.
    const ProcessRun syntax = runProcess(zsh, {"-n", zshScript});
    EXPECT_EQ(syntax.exit.code, 0) << syntax.err.toStdString();
    const QString cliDir = QFileInfo(QStringLiteral(NV_CLI_PATH)).absolutePath();
    // sed cuts out the _norvane_cli_list function, from its definition to the first line that
    // starts with "}". The function is then evaluated on its own, so it can be called without
    // loading the zsh completion system.
    const ProcessRun names = runProcess(
        zsh, {"-c", QStringLiteral("PATH='%1':$PATH; eval \"$(sed -n '/^_norvane_cli_list()/,/^}/p' '%2')\"; "
                                   "_norvane_cli_list users '%3'; _norvane_cli_list groups '%3'")
                        .arg(cliDir, zshScript, net)});
    // Groups are listed by their bare name, without the "(g)" prefix.
    EXPECT_EQ(names.out, "ANN\nBOB\nSALES\n") << names.err.toStdString();
}

} // namespace
