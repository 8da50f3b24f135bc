#pragma once
// The groups administration's work: the "Add/Edit Group" dialog's two lists
// and the moves between them, the checks of its OK, and adding, renaming,
// editing and deleting groups. Every change is written to the group's
// member file at once and made to GroupsArr in place; the list shows what
// the member files hold, so a group whose file could not be written is not
// listed under its new name.
#include <QList>
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;
struct UsersAndGroups;

constexpr int kNewGroupNameMax = 15; // characters typed into NewGroupFld

// The dialog's lists: users not in the group (in name order, as the list
// keeps them) and the group's members (in the order they arrive).
struct GroupDialogLists {
    QStringList available;
    QStringList members;

    bool operator==(const GroupDialogLists &) const = default;
};

// Reset for a new group: every user available, no member.
GroupDialogLists NewGroupLists(const UsersAndGroups &dir);
// FillGroupDialog: each user of the list among the members when the member
// file names it exactly, else available; member names that are no user
// are left out (and dropped when the group is saved). A member file that
// cannot be read is reported, and every user is then available.
GroupDialogLists FillGroupDialog(Workstation &ws, const UsersAndGroups &dir, const QString &group);

// ">" and "<": the selected lines of from (walked from the last to the
// first) go to to, which is kept in name order when sorted, else appended
// to. Returns the line of from to select afterwards (SetItem).
int MoveSelected(QStringList &from, QStringList &to, QList<int> selected, bool sorted);
// ">>" and "<<": every line of from, first to last, goes to to; the line
// of from to select afterwards (none: -1).
int MoveAll(QStringList &from, QStringList &to, bool sorted);
// SetItem's rule: -1 becomes the first line, past the end the last; -1
// when the list is empty.
int SetItemIndex(int index, int count);

// What a group name typed into NewGroupFld becomes: upper case, at most 15.
QString NewGroupName(const QString &typed);

// Why the dialog cannot close with OK, in the words it shows; empty when it
// can. taken: another group already has this name (the file server matches
// names ignoring case, so its member file would be written over).
QString CheckGroupDialog(const QString &name, const QStringList &members, bool taken);

// Whether name is taken by a group other than GroupsArr entry except
// (-1: any group): in the list, or by a member file in the network
// directory.
bool GroupNameTaken(const Workstation &ws, const UsersAndGroups &dir, const QString &name, int except);

// AddGroup: writes the member file, then lists the group, sorted. The
// index of the new group, or -1 when nothing was added (reported).
int AddGroup(Workstation &ws, UsersAndGroups &dir, const QString &name, const QStringList &members);

// EditSelectedGroup after OK: the member file under the new name first,
// then, for a new name, the old file goes. The entry takes the new name in
// place (not re-sorted). False when nothing changed (reported).
bool EditGroup(Workstation &ws, UsersAndGroups &dir, int index, const QString &name, const QStringList &members);

// DeleteSelectedGroup: asks, deletes the member file and the entry.
struct DeleteGroupResult {
    bool deleted = false;
    int select = -1; // the line to select afterwards; -1 none
};
DeleteGroupResult DeleteGroup(Workstation &ws, UsersAndGroups &dir, int index);

} // namespace nv
