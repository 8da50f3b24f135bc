// norvane-cli folder: the messages of a mailbox folder, newest first. A
// folder of an older layout is converted in memory only.
#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "app/cli/commands.h"
#include "app/cli/message_json.h"
#include "platform/codec.h"
#include "store/folders.h"
#include "store/legacy_formats.h"

namespace nv::cli {

namespace {

int runFolder(const Options &opts, FILE *out, FILE *err)
{
    // OUTBOX and DELETED are checked here, before any directory is touched, so a missing --user is
    // a usage error (status 2), not a failure.
    const QString folder = opts.value(QStringLiteral("--folder"));
    const bool special = folder == kOutboxFolder || folder == kDeletedFolder;
    if (special && !opts.has(QStringLiteral("--user")))
        return usageError(err, QStringLiteral("folder %1 needs --user").arg(folder));

    CliContext cli(err);
    Workstation &ws = cli.ws;
    ws.LocalDir = CliContext::directory(opts.value(QStringLiteral("--local")));
    // Truncated to 16 characters, as send does with --from. ComputeFolderBases runs only after
    // both LocalDir and UserName are set.
    ws.settings.UserName = opts.value(QStringLiteral("--user")).left(16);
    ComputeFolderBases(ws);

    // Previews are skipped. Any status other than Read gives ExitFailure; whatever ReadFolder
    // reports itself decides what the error output says.
    const FolderRead read = ReadFolder(ws, folder, FolderPreviews::Skip);
    if (read.status != FolderRead::Status::Read)
        return ExitFailure;
    std::vector<QByteArray> times;
    // Each SentAt is turned into bytes with toAnsi for NewestFirstOrder, which returns indexes
    // into msgs, so read.msgs must stay unchanged while the loop runs.
    for (const ConvertedMsg &m : read.msgs)
        times.push_back(toAnsi(m.rec.SentAt));
    for (const int i : NewestFirstOrder(times)) {
        const ConvertedMsg &m = read.msgs[size_t(i)];
        MessageEntry e{m.rec, m.rec.Version, m.inlineText};
        // The recipient list is unpacked before the fields are written.
        e.rec.ToNames = UnpackNames(e.rec.ToNames);
        JsonLine line;
        addMessageFields(line, e, ws.files, ws.mailboxDir());
        printLine(out, line.text());
    }
    return cli.exitCode();
}

} // namespace

CommandSpec folderCommand()
{
    return {QStringLiteral("folder"),
            {QStringLiteral("--local"), QStringLiteral("--folder"), QStringLiteral("--user")},
            {},
            {QStringLiteral("--local"), QStringLiteral("--folder")},
            &runFolder};
}

} // namespace nv::cli
