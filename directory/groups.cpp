#include "directory/groups.h"

#include "directory/name_order.h"
#include "directory/server_files.h"
#include "directory/users_and_groups.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

#include <algorithm>

namespace nv {

namespace {

const QString kGroupsDat = QStringLiteral("groups.dat");
const QString kGroupsOld = QStringLiteral("groups.old");
const QString kMemberExt = QStringLiteral(".nvg");

const QString kGroupsDatAccess = QStringLiteral("Error in LoadGroups(): File access error on Groups.dat file");
const QString kGroupsDatInvalid = QStringLiteral("Error in LoadGroups(): Invalid Groups.dat file encountered.");
const QString kGroupsDatDelete1 = QStringLiteral("Error in LoadGroups(): Unable to delete \"");
const QString kGroupsDatDelete2 = QStringLiteral("\": ");
const QString kWriteGroup1 = QStringLiteral("Error in NvCommon.WriteGroupFile(): Unable to write to group file: \"");
const QString kMembersAccess = QStringLiteral("Error in LoadMembersArr(): File access error on Group file: ");
const QString kMembersInvalid = QStringLiteral("Error in LoadMembersArr(): Invalid Group file encountered.");

enum class Conversion {
    AllWritten,
    SomeNeverWritable, // a group whose name names no file (reported); the others written
    SomeFailed,        // a write failed (reported) and may work another time
};

// Writes every entry's members as its member file.
Conversion ConvertGroupsDat(Workstation &ws, const std::vector<TGroupRec> &groups)
{
    Conversion out = Conversion::AllWritten;
    for (const TGroupRec &g : groups) {
        const bool nameless = memberFilePath(ws, g.GroupName).isEmpty();
        if (WriteGroupFile(ws, g.GroupName, SplitMemberList(g)))
            continue;
        if (!nameless)
            out = Conversion::SomeFailed;
        else if (out == Conversion::AllWritten)
            out = Conversion::SomeNeverWritable;
    }
    return out;
}

// The member names of a member file: one a line (ended by LF, CR LF, or the
// end of the file); a name ends at its line's first CR and keeps at most 16
// characters. An empty (or blank) line names no member: it would address a
// queue file of no one.
QStringList parseMemberFile(const QByteArray &data)
{
    QStringList out;
    const char *p = data.constData();
    const qsizetype n = data.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype lineEnd = data.indexOf('\n', pos);
        if (lineEnd < 0)
            lineEnd = n;
        qsizetype nameEnd = pos;
        while (nameEnd < lineEnd && p[nameEnd] != '\r')
            ++nameEnd;
        const QString name = fromAnsi(p + pos, std::min<qsizetype>(nameEnd - pos, kGroupNameLen));
        if (!name.trimmed().isEmpty())
            out.append(name);
        pos = lineEnd + 1;
    }
    return out;
}

} // namespace

QByteArray encodeGroupRec(const TGroupRec &rec) { return encodeRecord(kGroupRecLayout, rec); }

TGroupRec decodeGroupRec(const char *p) { return decodeRecord(kGroupRecLayout, p); }

QString memberFilePath(const Workstation &ws, const QString &name)
{
    const QString cut = CutAtNul(name);
    if (!usableAsFileName(cut))
        return QString();
    return serverFilePath(ws, cut + kMemberExt);
}

bool LoadGroups(Workstation &ws, UsersAndGroups &dir)
{
    dir.GroupsArr.clear();
    if (!dirIsSet(ws.ServerDir))
        return true;

    const QString datPath = serverFilePath(ws, kGroupsDat);
    if (ws.files.isFile(datPath)) {
        FileError err;
        const auto data = ws.files.readAll(datPath, &err);
        if (!data) {
            if (isReadFailure(err))
                ws.ui.plain(kGroupsDatInvalid);
            else
                ws.ui.error(kGroupsDatAccess);
            return false;
        }
        const qsizetype count = data->size() / kGroupRecSize; // a trailing partial record is not read
        std::vector<TGroupRec> groups;
        groups.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            groups.push_back(decodeGroupRec(data->constData() + i * kGroupRecSize));
        // The member files first: "groups.dat" goes only when every group
        // that can have a member file is safe in it, so a failed write loses
        // no group. A group whose name can never be a file name is kept in
        // "groups.old", which nothing reads: converting again at every load
        // would undo later edits of the member files.
        switch (ConvertGroupsDat(ws, groups)) {
        case Conversion::SomeFailed:
            break;
        case Conversion::AllWritten: {
            FileError rmErr;
            if (!ws.files.remove(datPath, &rmErr) && ws.files.exists(datPath)) {
                ws.ui.error(kGroupsDatDelete1 + datPath + kGroupsDatDelete2 + errorText(rmErr));
                return false;
            }
            break;
        }
        case Conversion::SomeNeverWritable: {
            FileError mvErr;
            if (!ws.files.rename(datPath, serverFilePath(ws, kGroupsOld), &mvErr)) {
                ws.ui.error(kGroupsDatDelete1 + datPath + kGroupsDatDelete2 + errorText(mvErr));
                return false;
            }
            break;
        }
        }
    }

    const QStringList found = ws.files.find(ws.ServerDir, QStringLiteral("*") + kMemberExt);
    for (const QString &fileName : found) {
        // The name before the last full stop; a file of that name only is no group.
        const QString base = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
        if (base.isEmpty())
            continue;
        dir.GroupsArr.push_back(TGroupRec{base.left(kGroupNameLen), QString()});
    }
    SortGroups(dir);
    return true;
}

QStringList SplitMemberList(const TGroupRec &entry)
{
    QStringList members;
    QString current;
    for (const QChar c : entry.MemberList) {
        if (c == QLatin1Char('~')) {
            members.append(current);
            current.clear();
        } else if (current.size() < kGroupNameLen) {
            current.append(c);
        }
    }
    return members;
}

bool WriteGroupFile(Workstation &ws, const QString &name, const QStringList &members)
{
    const QString cut = CutAtNul(name);
    const QString path = memberFilePath(ws, cut);
    if (path.isEmpty()) {
        // A name with a separator in it names no member file.
        ws.ui.error(kWriteGroup1 + Files::join(ws.ServerDir, cut + kMemberExt) + message_texts::PathEndNotSaved);
        return false;
    }
    QByteArray data;
    for (const QString &member : members) {
        QByteArray line = toAnsi(member).left(kGroupNameLen);
        line.replace('\r', QByteArray()).replace('\n', QByteArray()); // one name, one line
        data += line;
        data += "\r\n";
    }
    if (!ws.files.writeWhole(path, data)) {
        ws.ui.error(kWriteGroup1 + path + message_texts::PathEndNotSaved);
        return false;
    }
    return true;
}

std::optional<QStringList> LoadMembersArr(Workstation &ws, const QString &name)
{
    const QString path = memberFilePath(ws, name);
    if (path.isEmpty() || !ws.files.isFile(path))
        return QStringList();
    FileError err;
    const auto data = ws.files.readAll(path, &err);
    if (!data) {
        if (isReadFailure(err))
            ws.ui.error(kMembersInvalid);
        else
            ws.ui.error(kMembersAccess + CutAtNul(name) + kMemberExt);
        return std::nullopt;
    }
    QStringList members = parseMemberFile(*data);
    SortMembers(members);
    return members;
}

void SortGroups(UsersAndGroups &dir)
{
    sortByName(dir.GroupsArr, [](const TGroupRec &g) -> const QString & { return g.GroupName; });
}

void SortMembers(QStringList &members)
{
    sortByName(members, [](const QString &m) -> const QString & { return m; });
}

QString groupRecipientText(const QString &groupName)
{
    return (QStringLiteral("(g)") + groupName).left(kGroupTextLen);
}

int FindGroupRecipient(const UsersAndGroups &dir, const QString &text)
{
    for (size_t i = 0; i < dir.GroupsArr.size(); ++i)
        if (groupRecipientText(dir.GroupsArr[i].GroupName) == text)
            return int(i);
    return -1;
}

} // namespace nv
