#pragma once
// The users and groups lists of the network directory, as one workstation
// has loaded them: the users of "users.dat" (sorted by name) with the
// signed-in user's place among them, and the groups of the member files.
// The members of a group are loaded when needed and handed back, never kept.
#include "directory/groups.h"
#include "directory/user_rec.h"

#include <vector>

namespace nv {

struct UsersAndGroups {
    std::vector<TUserRec> UsersArr; // UserCount is UsersArr.size()
    int CurUserIdx = -1;            // the signed-in user in UsersArr, or -1
    bool NoUsersFlag = false;       // no users file, or no user in it
    std::vector<TGroupRec> GroupsArr; // GroupCount is GroupsArr.size(); only GroupName is used
};

} // namespace nv
