// norvane-cli queue: the messages waiting for a user, newest first.
#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "app/cli/commands.h"
#include "app/cli/message_json.h"
#include "mainwin/main_texts.h"
#include "store/folders.h"
#include "store/legacy_formats.h"
#include "store/naming.h"
#include "store/queue_reader.h"
#include "store/store_texts.h"

namespace nv::cli {

namespace {

int runQueue(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    Workstation &ws = cli.ws;
    const QString user = opts.value(QStringLiteral("--user"));
    const QString queue = openUserQueue(cli, opts);
    if (queue.isEmpty())
        return cli.exitCode();

    struct Row {
        QString file;
        MessageEntry entry;
    };
    std::vector<Row> rows;
    // Read as the Message Inbox window reads them; a file that cannot be
    // read is reported and left out, one that is gone meanwhile (filed by
    // its owner) quietly.
    const DirListing listing = ws.files.listPrefix(queue, user, QStringLiteral(".m*"));
    // A name that does not decode is no message: said once, and no failure.
    for (const QByteArray &raw : listing.undecodable)
        printLine(err, store_texts::UndecodableName1 + Files::join(queue, Files::displayRawName(raw))
                           + store_texts::UndecodableName2);
    for (const QString &name : listing.names) {
        if (auto e = readQueueEntry(ws, name))
            rows.push_back({name, std::move(*e)});
    }
    std::vector<QByteArray> times;
    for (const Row &r : rows)
        times.push_back(r.entry.rec.SentAt.toLatin1());
    for (int i : NewestFirstOrder(times)) {
        JsonLine line;
        line.str("file", rows[i].file);
        addMessageFields(line, rows[i].entry, ws.files, queue);
        printLine(out, line.text());
    }
    return cli.exitCode();
}

} // namespace

CommandSpec queueCommand()
{
    return {QStringLiteral("queue"), {QStringLiteral("--server"), QStringLiteral("--user")}, {},
            {QStringLiteral("--server"), QStringLiteral("--user")}, &runQueue};
}

} // namespace nv::cli
