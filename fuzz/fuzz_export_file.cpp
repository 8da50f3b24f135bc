// An export file imported as a folder: the fields keep their limits; an
// import writes a whole folder in the current layout, one record for each
// record read, each with its text file, and only then deletes the export
// file; a refused file is kept as it was.
#include "store_fuzz_support.h"

#include "mainwin/folder_import.h"
#include "store/folders.h"

#include <QFile>

using namespace nv;
using namespace nvstorefuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    Station st;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ExportFile parsed = ParseExportFile(bytes);
    NV_STORE_FUZZ_CHECK(parsed.version.size() <= 20);
    for (const ExportRecord &r : parsed.records) {
        NV_STORE_FUZZ_CHECK(r.fromUser.size() <= 16 && r.toUser.size() <= 16 && r.sentAt.size() <= 22);
        NV_STORE_FUZZ_CHECK(r.textA.size() <= 254 && r.textB.size() <= 254);
        NV_STORE_FUZZ_CHECK(r.urgent >= 0 && r.urgent <= 9);
    }

    const QString path = st.ws.mailboxDir() + QStringLiteral("/F.exp");
    {
        QFile f(path);
        NV_STORE_FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    const auto folder = ImportFolder(st.ws, path);
    if (!folder) {
        QFile f(path);
        NV_STORE_FUZZ_CHECK(f.open(QIODevice::ReadOnly) && f.readAll() == bytes);
        NV_STORE_FUZZ_CHECK(parsed.version != kExportVersion);
        return 0;
    }
    NV_STORE_FUZZ_CHECK(*folder == QStringLiteral("F"));
    NV_STORE_FUZZ_CHECK(!QFile::exists(path));
    QFile mbx(st.ws.mailboxDir() + QStringLiteral("/F.mbx"));
    NV_STORE_FUZZ_CHECK(mbx.open(QIODevice::ReadOnly));
    const QByteArray written = mbx.readAll();
    NV_STORE_FUZZ_CHECK(written.isEmpty() || isCurrentFolder(written));
    NV_STORE_FUZZ_CHECK(written.size() == qsizetype(parsed.records.size()) * kMsgInfoRecSize);
    const FolderMsgs loaded = LoadFolder(st.ws, QStringLiteral("F"));
    NV_STORE_FUZZ_CHECK(loaded.Msgs.size() == parsed.records.size());
    for (const TMsgInfoRec &r : loaded.Msgs) {
        checkRecord(r);
        NV_STORE_FUZZ_CHECK(!r.TextFileName.isEmpty() && QFile::exists(st.ws.mailboxDir() + QLatin1Char('/') + r.TextFileName));
    }
    return 0;
}
