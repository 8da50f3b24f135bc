/*
 * Carries out the groups administration on an UsersAndGroups list and on the group member files on
 * disk. The Edit Groups window calls these functions. Add, edit and delete write or remove a
 * member file first and change GroupsArr only after that step succeeds, so a failed write leaves
 * the list as it was. The dialog's two lists are plain QStringLists, moved between with selected
 * indexes, and SetItemIndex gives the line to select after every change. Names are compared
 * ignoring case through nameSortKey when checking for duplicates, but exactly when matching users
 * against a member file.
 */
#include "admin/edit_groups.h"

#include "admin/admin_texts.h"
#include "directory/groups.h"
#include "directory/name_order.h"
#include "directory/users_and_groups.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

#include <algorithm>

namespace nv {

namespace texts = admin_texts;

namespace {

// Two names count as the same when their sort keys are equal.
bool sameIgnoringCase(const QString &a, const QString &b)
{
    // The file servers match names so: ASCII letters only.
    return nameSortKey(a) == nameSortKey(b);
}

void insertSorted(QStringList &list, const QString &name)
{
    // upper_bound puts a name after any equal names, so a list sorted by NameLess stays sorted and
    // equal names keep the order they arrived in.
    const auto at = std::upper_bound(list.begin(), list.end(), name, NameLess);
    list.insert(at, name);
}

// Deletes the member file of a group when there is one; false after a
// reported failure.
bool removeMemberFile(Workstation &ws, const QString &name)
{
    // An empty path or a missing file leaves nothing to delete, which counts as success.
    const QString path = memberFilePath(ws, name);
    if (path.isEmpty() || !ws.files.exists(path))
        return true;
    // A failed remove still counts as success when the file is gone afterwards.
    if (ws.files.remove(path) || !ws.files.exists(path))
        return true;
    ws.ui.error(texts::DeleteGroupFileFailed1 + path + texts::PathEnd);
    return false;
}

} // namespace

// The available list comes out in name order whatever order UsersArr has.
GroupDialogLists NewGroupLists(const UsersAndGroups &dir)
{
    GroupDialogLists l;
    for (const TUserRec &u : dir.UsersArr)
        insertSorted(l.available, u.UserName);
    return l;
}

GroupDialogLists FillGroupDialog(Workstation &ws, const UsersAndGroups &dir, const QString &group)
{
    const std::optional<QStringList> members = LoadMembersArr(ws, group);
    // With no readable member file, the dialog starts as it does for a new group.
    if (!members)
        return NewGroupLists(dir);
    GroupDialogLists l;
    for (const TUserRec &u : dir.UsersArr) {
        // QStringList::contains matches case-sensitively, so "bob" in the file does not match user
        // "Bob". Members come out in UsersArr order, not in the file's order.
        if (members->contains(u.UserName))
            l.members.append(u.UserName);
        else
            insertSorted(l.available, u.UserName);
    }
    return l;
}

// Examples: (-1, 4) gives 0, (7, 4) gives 3, and (2, 0) gives -1.
int SetItemIndex(int index, int count)
{
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

int MoveSelected(QStringList &from, QStringList &to, QList<int> selected, bool sorted)
{
    // Sorting and removing duplicates lets the reverse walk take the highest index first, so
    // earlier indexes keep pointing at their lines, and an index listed twice does not take a
    // second line.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    const int first = selected.isEmpty() ? -1 : selected.first();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        // Out-of-range indexes are skipped and not moved.
        if (*it < 0 || *it >= from.size())
            continue;
        const QString name = from.takeAt(*it);
        if (sorted)
            insertSorted(to, name);
        else
            to.append(name);
    }
    // first is the smallest selected index, so the line after the first moved block gets selected.
    // Example: 5 lines with {3, 1} selected leave 3 lines and select 1. Only {4} selected leaves 4
    // lines and selects 3. An empty selection selects 0.
    return SetItemIndex(first, int(from.size()));
}

int MoveAll(QStringList &from, QStringList &to, bool sorted)
{
    // as_const avoids detaching the shared list data while iterating.
    for (const QString &name : std::as_const(from)) {
        if (sorted)
            insertSorted(to, name);
        else
            to.append(name);
    }
    from.clear();
    // from is now empty, so this is always -1.
    return SetItemIndex(0, 0);
}

// The result has at most kNewGroupNameMax (15) characters.
QString NewGroupName(const QString &typed) { return upperCaseTyped(typed).left(kNewGroupNameMax); }

// Checks in this order, returning the first problem found: empty name, no member, a name that
// typedNameProblem refuses, and a name already taken.
QString CheckGroupDialog(const QString &name, const QStringList &members, bool taken)
{
    if (name.isEmpty())
        return texts::EnterGroupName;
    if (members.isEmpty())
        return texts::SelectMember;
    if (const QString problem = typedNameProblem(texts::GroupNameKind, name); !problem.isEmpty())
        return problem;
    if (taken)
        return texts::GroupExists;
    return QString();
}

// Example: while entry 2, "SALES", is edited and "Sales" is typed, the loop skips entry 2. Its own
// member file then exists, but the names match ignoring case, so the name is not taken.
bool GroupNameTaken(const Workstation &ws, const UsersAndGroups &dir, const QString &name, int except)
{
    for (size_t i = 0; i < dir.GroupsArr.size(); ++i)
        if (int(i) != except && sameIgnoringCase(dir.GroupsArr[i].GroupName, name))
            return true;
    const QString path = memberFilePath(ws, name);
    if (path.isEmpty() || !ws.files.exists(path))
        return false;
    // The file is the edited group's own when the names differ in letter case only.
    return except < 0 || size_t(except) >= dir.GroupsArr.size()
        || !sameIgnoringCase(dir.GroupsArr[size_t(except)].GroupName, name);
}

// Passing -1 as except makes every existing group and every existing member file count against the
// name.
int AddGroup(Workstation &ws, UsersAndGroups &dir, const QString &name, const QStringList &members)
{
    if (const QString problem = CheckGroupDialog(name, members, GroupNameTaken(ws, dir, name, -1));
        !problem.isEmpty()) {
        ws.ui.error(problem);
        return -1;
    }
    // When the file cannot be written, GroupsArr is left unchanged.
    if (!WriteGroupFile(ws, name, members))
        return -1;
    // The list entry holds the name cut to kGroupNameLen, and the search after sorting looks for
    // that cut name, returning the first entry equal to it.
    const QString listed = name.left(kGroupNameLen);
    dir.GroupsArr.push_back(TGroupRec{listed, QString()});
    SortGroups(dir);
    for (size_t i = 0; i < dir.GroupsArr.size(); ++i)
        if (dir.GroupsArr[i].GroupName == listed)
            return int(i);
    return -1;
}

bool EditGroup(Workstation &ws, UsersAndGroups &dir, int index, const QString &name, const QStringList &members)
{
    if (index < 0 || size_t(index) >= dir.GroupsArr.size())
        return false;
    if (const QString problem = CheckGroupDialog(name, members, GroupNameTaken(ws, dir, name, index));
        !problem.isEmpty()) {
        ws.ui.error(problem);
        return false;
    }
    const QString oldName = dir.GroupsArr[size_t(index)].GroupName;
    // The new file first: a group is never without its member file. Under
    // a name that differs in letter case only, it is the same file.
    if (!WriteGroupFile(ws, name, members))
        return false;
    // Under a name equal ignoring case the new file replaced the old one, so deleting it would
    // lose the group's only file. The result is not checked, so the rename goes ahead.
    if (!sameIgnoringCase(oldName, name))
        removeMemberFile(ws, oldName); // a failure is reported; the group has its new file
    // Renamed in place; the list order is not restored until GroupsArr is sorted again.
    dir.GroupsArr[size_t(index)].GroupName = name.left(kGroupNameLen);
    return true;
}

// When nothing is deleted, select stays the index that was passed in.
DeleteGroupResult DeleteGroup(Workstation &ws, UsersAndGroups &dir, int index)
{
    DeleteGroupResult r;
    r.select = index;
    if (index < 0 || size_t(index) >= dir.GroupsArr.size())
        return r;
    const QString name = dir.GroupsArr[size_t(index)].GroupName;
    if (!ws.ui.askYesNo(MsgKind::Warning, texts::DeleteGroup1 + CutAtNul(name) + texts::DeleteGroup2))
        return r;
    // The entry is kept when its member file is still on disk.
    if (!removeMemberFile(ws, name))
        return r;
    dir.GroupsArr.erase(dir.GroupsArr.begin() + index);
    r.deleted = true;
    // Example: with 3 groups, deleting index 2 leaves 2 groups and selects 1.
    r.select = SetItemIndex(index, int(dir.GroupsArr.size()));
    return r;
}

} // namespace nv
