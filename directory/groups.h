#pragma once
// Groups: one member file "<group>.nvg" per group in the network directory,
// one member name per line; the older "groups.dat" of TGroupRec records is
// converted into member files once and then deleted.
#include "store/record_layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace nv {

class Workstation;
struct UsersAndGroups;

constexpr int kGroupRecSize = 268;
constexpr int kGroupNameLen = 16;   // group and member names
constexpr int kGroupTextLen = 19;   // "(g)" + group name, as offered to choose

// One record of "groups.dat", and one entry of GroupsArr (where only
// GroupName is used; MemberList is empty for groups read from member files).
struct TGroupRec {
    QString GroupName;  // string[16]
    QString MemberList; // string[250]: every member followed by "~"

    bool operator==(const TGroupRec &) const = default;
};

inline constexpr auto kGroupRecLayout = [] {
    using F = Field<TGroupRec>;
    return makeLayout(kGroupRecSize, {
        //     field         offset size
        F::str("GroupName",       0,  17, &TGroupRec::GroupName),
        F::str("MemberList",     17, 251, &TGroupRec::MemberList),
    });
}();
static_assert(firstMisplacedField(kGroupRecLayout) == -1);

QByteArray encodeGroupRec(const TGroupRec &rec);
TGroupRec decodeGroupRec(const char *p); // p holds kGroupRecSize bytes

// Builds GroupsArr: converts "groups.dat" when present, then lists the
// "*.nvg" files. False after a reported error with "groups.dat".
bool LoadGroups(Workstation &ws, UsersAndGroups &dir);

// Writes members, one name a line, as the member file of the group.
// Reports a failure itself; false then, and nothing was changed.
bool WriteGroupFile(Workstation &ws, const QString &name, const QStringList &members);

// The sorted members of the group (MembersArr). A group without a member
// file (deleted by another workstation, or a name that cannot name a file)
// has no members. Nothing after a reported error.
std::optional<QStringList> LoadMembersArr(Workstation &ws, const QString &name);

// The names of entry.MemberList, each ended by "~".
QStringList SplitMemberList(const TGroupRec &entry);

void SortGroups(UsersAndGroups &dir);
void SortMembers(QStringList &members);

// The member file of a group, as found in the network directory; empty when
// the name cannot become a file name (usableAsFileName).
QString memberFilePath(const Workstation &ws, const QString &name);

// A group as offered among recipients: "(g)" + name, cut to 19 characters.
QString groupRecipientText(const QString &groupName);
// The index of the first group whose recipient text is exactly text, or -1.
int FindGroupRecipient(const UsersAndGroups &dir, const QString &text);

} // namespace nv
