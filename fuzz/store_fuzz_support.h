#pragma once
// What the message store fuzzers share: a silent Ui, a fresh local working
// directory per run with its mailbox, and checks of the layouts' promises.
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"
#include "store/msg_info_rec.h"
#include "store/short_string.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace nvstorefuzz {

// Counts the boxes and answers Yes to every question.
class SilentUi final : public nv::NullUi {
public:
    nv::MsgAnswer message(nv::MsgKind, const QString &, nv::MsgButtons buttons) override
    {
        ++shown;
        return buttons == nv::MsgButtons::YesNo ? nv::MsgAnswer::Yes : nv::MsgAnswer::Ok;
    }
    int shown = 0;
};

// A directory made once and emptied before every run; in memory where the
// system has a tmpfs, so that the syncs of every write cost nothing.
inline QString freshDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/nvstorefuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/nvstorefuzz-XXXXXX"));
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

// A workstation whose user BOB has a mailbox and a queue directory.
struct Station {
    Station()
    {
        const QString root = freshDir();
        ws.LocalDir = root + QStringLiteral("/local");
        ws.ServerDir = root + QStringLiteral("/net");
        QDir().mkpath(ws.mailboxDir());
        QDir().mkpath(ws.queueDir());
        ws.settings.UserName = QStringLiteral("BOB");
        nv::ComputeFolderBases(ws);
    }
    SilentUi ui;
    nv::Files files;
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{1};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
};

// A broken promise of the code under test.
#define NV_STORE_FUZZ_CHECK(cond)                                                                                      \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            std::abort();                                                                                              \
    } while (0)

// Every record handed out: a bare text file name, and a record that a write
// and a read give back unchanged.
inline void checkRecord(const nv::TMsgInfoRec &r)
{
    NV_STORE_FUZZ_CHECK(r.TextFileName.isEmpty() || nv::bareFileName(r.TextFileName) == r.TextFileName);
    const nv::TMsgInfoRec fitted = nv::fittedMsgInfoRec(r);
    NV_STORE_FUZZ_CHECK(nv::decodeMsgInfoRec(nv::encodeMsgInfoRec(r).constData()) == fitted);
}

// A folder file in the current layout: whole records, every one tagged "2.8".
inline bool isCurrentFolder(const QByteArray &bytes)
{
    if (bytes.size() % nv::kMsgInfoRecSize != 0)
        return false;
    for (qsizetype off = 0; off < bytes.size(); off += nv::kMsgInfoRecSize) {
        if (nv::readShortStringBytes(bytes.constData(), bytes.size(), off, 11) != "2.8")
            return false;
    }
    return true;
}

} // namespace nvstorefuzz
