// norvane-cli check: what in the network directory (and a mailbox
// directory) no workstation of ours would read as it is, one JSON line per
// finding. With --repair, our own leftovers are removed: temporaries older
// than an hour and queue text files no info file has named for a week;
// nothing else is ever touched.
#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "app/cli/commands.h"
#include "app/cli/json_line.h"
#include "mainwin/main_texts.h"
#include "store/share_check.h"

namespace nv::cli {

namespace {

int runCheck(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    Workstation &ws = cli.ws;
    // As the client holds them, so that nothing below them is followed.
    ws.ServerDir = CliContext::directory(opts.value(QStringLiteral("--server")));
    if (opts.has(QStringLiteral("--local")))
        ws.LocalDir = CliContext::directory(opts.value(QStringLiteral("--local")));
    if (!ws.files.isDir(ws.queueDir())) {
        cli.ui.error(texts::NetworkLost);
        return ExitFailure;
    }

    const std::vector<ShareFinding> findings =
        CheckShare(ws.files, ws.ServerDir, opts.has(QStringLiteral("--local")) ? ws.LocalDir : QString(),
                   cli.clock.now());
    const bool repair = opts.has(QStringLiteral("--repair"));
    const std::vector<bool> removed = repair ? RepairShare(ws.files, findings) : std::vector<bool>();
    bool left = false;
    for (size_t i = 0; i < findings.size(); ++i) {
        const ShareFinding &f = findings[i];
        JsonLine line;
        line.str("kind", findingKindName(f.kind)).str("path", f.path).str("detail", f.detail);
        line.boolean("removable", f.removable);
        if (repair)
            line.boolean("removed", removed[i]);
        printLine(out, line.text());
        left = left || !repair || !removed[i];
    }
    return left ? ExitFailure : cli.exitCode();
}

} // namespace

CommandSpec checkCommand()
{
    return {QStringLiteral("check"),
            {QStringLiteral("--server"), QStringLiteral("--local")},
            {QStringLiteral("--repair")},
            {QStringLiteral("--server")},
            &runCheck};
}

} // namespace nv::cli
