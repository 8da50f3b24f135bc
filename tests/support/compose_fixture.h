#pragma once
// A workstation signed in as ANN (level "1") for the composing windows: the
// users ANN, BOB, CAROL and DAVE loaded, the group SALES of ANN and BOB with
// its member file, the settings file in the temporary directory, and
// helpers that read back what a send left in the queue and the Outbox.
#include "directory/groups.h"
#include "directory/users.h"
#include "platform/ui.h"
#include "store/msg_info_rec.h"
#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <QDateTime>

#include <sys/stat.h>
#include <utime.h>

class ComposeFixture : public MailboxFixture {
protected:
    ComposeFixture() : MailboxFixture(QStringLiteral("ANN"))
    {
        st.ws.iniPath = tmp.filePath(QStringLiteral("NORVANE.INI"));
        st.ws.settings.Privilege = QStringLiteral("1");
        setUsers({"ANN", "BOB", "CAROL", "DAVE"});
        addGroup("SALES", {"ANN", "BOB"});
    }

    QString netDir() const { return tmp.filePath(QStringLiteral("net")); }

    void setUsers(const QStringList &names)
    {
        st.dir.UsersArr.clear();
        for (const QString &n : names) {
            nv::TUserRec u;
            u.UserName = n;
            u.Privilege = QStringLiteral("1");
            u.UsePassword = QStringLiteral("N");
            st.dir.UsersArr.push_back(u);
        }
        nv::SortUsers(st.dir);
    }
    // Writes the member file and lists the group as loaded.
    void addGroup(const QString &name, const QList<QByteArray> &members)
    {
        put(netDir() + QLatin1Char('/') + name + QStringLiteral(".nvg"), memberFile(members));
        st.dir.GroupsArr.push_back(nv::TGroupRec{name, {}});
        nv::SortGroups(st.dir);
    }
    // The user's presence stamp, written at the workstation's "now" (logged in).
    void stampNow(const QString &user)
    {
        QDir().mkpath(netDir() + QStringLiteral("/activity"));
        const QString path = netDir() + QStringLiteral("/activity/") + user + QStringLiteral(".dat");
        put(path, "XX");
        struct utimbuf times;
        times.actime = times.modtime = static_cast<time_t>(st.clock.now().toSecsSinceEpoch());
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    // The info files waiting in the queue, sorted.
    QStringList queued() const { return names(queueDir(), QStringLiteral("*.m??")); }
    nv::TMsgInfoRec queuedRec(const QString &infoName) const
    {
        const QByteArray bytes = get(inQueue(infoName));
        EXPECT_EQ(bytes.size(), nv::kMsgInfoRecSize) << infoName.toStdString();
        return bytes.size() == nv::kMsgInfoRecSize ? nv::decodeMsgInfoRec(bytes.constData()) : nv::TMsgInfoRec{};
    }
    QByteArray queuedText(const QString &infoName) const { return get(inQueue(queuedRec(infoName).TextFileName)); }

    QString outboxPath() const { return inMailbox(QStringLiteral("_oANN.mbx")); }
    std::vector<nv::TMsgInfoRec> outbox() const
    {
        std::vector<nv::TMsgInfoRec> out;
        const QByteArray file = get(outboxPath());
        if (file == "<missing>")
            return out;
        for (qsizetype off = 0; off + nv::kMsgInfoRecSize <= file.size(); off += nv::kMsgInfoRecSize)
            out.push_back(nv::decodeMsgInfoRec(file.constData() + off));
        return out;
    }
    // An Outbox of count records.
    void fillOutbox(int count)
    {
        QByteArray file;
        for (int i = 0; i < count; ++i) {
            MsgInfo28 f;
            f.fromUser = "ANN";
            f.sentAt = "2008/01/02 10:00:00";
            f.toNames = "R" + QByteArray::number(i) + ";";
            file += msgInfo28(f).bytes();
        }
        put(outboxPath(), file);
    }
    std::vector<QString> texts() const { return st.ui.texts(); }

    // The Outbox troubles every window meets through dispatch.
    void outboxCannotBeOpened()
    {
        put(outboxPath(), QByteArray(932, 'x'));
        st.files.unreadable = {QFile::encodeName(outboxPath())};
    }
    void outboxRecordUnreadable() { put(outboxPath(), QByteArray(932, 'x')); }
    void outboxFullAndNo()
    {
        fillOutbox(100);
        st.ui.queueAnswer(nv::MsgAnswer::No);
    }
    void outboxCannotBeRewritten() { st.files.failPathContaining = "_oANN.mbx"; }

    // Between the rows of a table: an empty queue and mailbox, no file
    // failing, no box shown yet.
    void startAfresh()
    {
        QDir(queueDir()).removeRecursively();
        QDir(mailboxDir()).removeRecursively();
        QDir().mkpath(queueDir());
        QDir().mkpath(mailboxDir());
        st.files.unreadable.clear();
        st.files.failPathContaining.clear();
        st.ui.clear();
    }
};
