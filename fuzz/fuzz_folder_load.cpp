// A folder file of any layout in a real mailbox: shown (and converted and
// rewritten when older), appended to, and read by the tools. A folder is
// either left byte for byte as it was or rewritten whole in the current
// layout, and every record of it names a text file that exists.
#include "store_fuzz_support.h"

#include "store/folders.h"
#include "store/legacy_formats.h"
#include "store/queue_reader.h"

#include <QFile>

using namespace nv;
using namespace nvstorefuzz;

namespace {

QByteArray read(Files &files, const QString &path) { return files.readAll(path).value_or(QByteArray("<none>")); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Station st;
    Workstation &ws = st.ws;
    const QString work = ws.mailboxDir() + QStringLiteral("/WORK.mbx");
    const QString copy = ws.mailboxDir() + QStringLiteral("/COPY.mbx");
    NV_STORE_FUZZ_CHECK(st.files.writeWhole(work, bytes));
    NV_STORE_FUZZ_CHECK(st.files.writeWhole(copy, bytes));
    const FolderParse parse = parseFolderFile(bytes);

    ws.settings.LastFolder = QStringLiteral("WORK");
    FolderMsgs folder;
    const FolderLoadResult r = LoadFolderMsgs(ws, folder);
    NV_STORE_FUZZ_CHECK(folder.Msgs.size() == size_t(folder.MsgTexts.size()));
    NV_STORE_FUZZ_CHECK(r.commandsEnabled == !folder.Msgs.empty());
    NV_STORE_FUZZ_CHECK(folder.Msgs.size() == parse.msgs.size());
    const QByteArray shown = read(st.files, work);
    if (parse.status == FolderParse::Converted && folder.writable()) {
        NV_STORE_FUZZ_CHECK(isCurrentFolder(shown));
        NV_STORE_FUZZ_CHECK(shown.size() == qsizetype(parse.msgs.size()) * kMsgInfoRecSize);
        // Each record that kept its text inside now has a text file; the
        // others keep the name they had, whether or not that file is there.
        for (size_t i = 0; i < folder.Msgs.size(); ++i) {
            const TMsgInfoRec &m = folder.Msgs[i];
            NV_STORE_FUZZ_CHECK(!m.TextFileName.isEmpty() && m.Version == kRecVersion);
        }
        qsizetype made = 0;
        for (const ConvertedMsg &c : parse.msgs)
            made += c.rec.TextFileName.isEmpty() ? 1 : 0;
        NV_STORE_FUZZ_CHECK(st.files.find(ws.mailboxDir(), QStringLiteral("*.tms")).size() == made);
    } else {
        NV_STORE_FUZZ_CHECK(shown == bytes);
    }
    // A folder read only in part is shown but never written over.
    NV_STORE_FUZZ_CHECK(folder.writable() ==
                        (parse.status == FolderParse::Current || parse.status == FolderParse::Converted));
    NV_STORE_FUZZ_CHECK(ws.settings.LastFolder.isEmpty() == (folder.status == FolderMsgs::Status::Unreadable));

    // An append either converts and appends or leaves the target as it was.
    if (!folder.Msgs.empty()) {
        const bool ok = WriteMsgToFolder(ws, QStringLiteral("COPY"), folder, 0);
        const QByteArray after = read(st.files, copy);
        if (ok) {
            NV_STORE_FUZZ_CHECK(isCurrentFolder(after));
            NV_STORE_FUZZ_CHECK(after.size() == qsizetype(parse.msgs.size() + 1) * kMsgInfoRecSize);
        } else {
            NV_STORE_FUZZ_CHECK(after == bytes);
        }
        if (folder.writable()) {
            const size_t before = folder.Msgs.size();
            NV_STORE_FUZZ_CHECK(RemoveMsg(ws, folder, 0));
            NV_STORE_FUZZ_CHECK(folder.Msgs.size() == before - 1);
            NV_STORE_FUZZ_CHECK(read(st.files, work).size() == qsizetype(before - 1) * kMsgInfoRecSize);
        }
    }

    // Reading alone writes nothing; whatever it cannot read it reports.
    const QByteArray copied = read(st.files, copy);
    st.ui.shown = 0;
    const FolderRead again = ReadFolder(ws, QStringLiteral("COPY"));
    NV_STORE_FUZZ_CHECK(again.status == FolderRead::Status::Read || st.ui.shown > 0);
    NV_STORE_FUZZ_CHECK(read(st.files, copy) == copied);

    // The same bytes as a queue file, filed into the Inbox by the poll.
    ws.settings.UseInbox = true;
    NV_STORE_FUZZ_CHECK(st.files.writeWhole(ws.queueDir() + QStringLiteral("/BOB.m01"), bytes));
    if (ReadQueueMsg(ws, QStringLiteral("BOB.m01")))
        NV_STORE_FUZZ_CHECK(isCurrentFolder(read(st.files, ws.mailboxDir() + QStringLiteral("/Inbox.mbx"))));
    return 0;
}
