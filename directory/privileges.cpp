/*
 * Maps a level string to its Privileges: Admin gets all four flags, Standard all but
 * administering, any other level none.
 */
#include "directory/privileges.h"

#include "directory/user_rec.h"

namespace nv {

Privileges privilegesFor(const QString &level)
{
    switch (privilegeLevel(level)) {
    case PrivilegeLevel::Admin:
        return {true, true, true, true};
    case PrivilegeLevel::Standard:
        return {true, true, false, true};
    case PrivilegeLevel::ReadOnly:
        break;
    }
    return {};
}

} // namespace nv
