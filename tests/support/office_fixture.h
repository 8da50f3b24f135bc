#pragma once
// A workstation for the folders and administration tests: the network
// directory (net/, its queue) and the local directory (local/mailbox) of
// MailboxFixture, a settings file, and ways to put users, groups and
// folders there byte by byte and read them back.
#include "store/msg_info_rec.h"
#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <vector>

class OfficeFixture : public MailboxFixture {
protected:
    explicit OfficeFixture(const QString &user = QStringLiteral("ANN")) : MailboxFixture(user)
    {
        st.ws.iniPath = tmp.filePath(QStringLiteral("NORVANE.INI"));
    }

    QString netDir() const { return tmp.filePath(QStringLiteral("net")); }
    QString localDir() const { return tmp.filePath(QStringLiteral("local")); }
    QString inNet(const QString &name) const { return netDir() + QLatin1Char('/') + name; }

    struct User {
        User(QByteArray n, QByteArray level = "1", QByteArray pw = {}, QByteArray use = "N")
            : name(std::move(n)), privilege(std::move(level)), password(std::move(pw)), usePassword(std::move(use))
        {
        }
        QByteArray name, privilege, password, usePassword;
    };
    // users.dat in the network directory, in the order given.
    void writeUsers(const std::vector<User> &users)
    {
        QByteArray data;
        for (const User &u : users)
            data += userRec30({"3.0", u.name, u.privilege, u.password, u.usePassword}).bytes();
        put(inNet(QStringLiteral("users.dat")), data);
    }
    // The users file as records: name, privilege, password, use-password.
    std::vector<std::vector<QByteArray>> usersFile() const
    {
        std::vector<std::vector<QByteArray>> out;
        const QByteArray data = get(inNet(QStringLiteral("users.dat")));
        for (qsizetype off = 0; off + 45 <= data.size(); off += 45) {
            auto field = [&](int at) { return data.mid(off + at + 1, quint8(data.at(off + at))); };
            out.push_back({field(6), field(23), field(26), field(43)});
        }
        return out;
    }
    void writeGroup(const QString &name, const QList<QByteArray> &members)
    {
        put(inNet(name + QStringLiteral(".nvg")), memberFile(members));
    }

    // A folder file of one record per text (named <n>.tms), with the texts beside it.
    void writeFolder(const QString &file, const QList<QByteArray> &texts, int firstNumber = 1)
    {
        QByteArray records;
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray textName = QByteArray::number(firstNumber + i) + ".tms";
            MsgInfo28 r;
            r.fromUser = "BOB";
            r.toUser = "ANN";
            r.sentAt = "2008/02/2" + QByteArray::number(i % 10) + " 09:05:00";
            r.textFileName = textName;
            r.toNames = "ANN;";
            records += msgInfo28(r).bytes();
            put(inMailbox(QString::fromLatin1(textName)), texts.at(i));
        }
        put(inMailbox(file), records);
    }
    static std::vector<nv::TMsgInfoRec> records(const QString &path)
    {
        std::vector<nv::TMsgInfoRec> out;
        const QByteArray file = get(path);
        if (file == "<missing>")
            return out;
        for (qsizetype off = 0; off + nv::kMsgInfoRecSize <= file.size(); off += nv::kMsgInfoRecSize)
            out.push_back(nv::decodeMsgInfoRec(file.constData() + off));
        return out;
    }
};
