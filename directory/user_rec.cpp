/*
 * Applies kUserRecLayout to encode, decode and fit users-file records, checks a record's version
 * tag, and maps privilege text to a level.
 */
#include "directory/user_rec.h"

#include <string_view>

namespace nv {

QByteArray encodeUserRec(const TUserRec &rec) { return encodeRecord(kUserRecLayout, rec); }

TUserRec decodeUserRec(const char *p) { return decodeRecord(kUserRecLayout, p); }

bool hasCurrentUserVersion(const char *p)
{
    constexpr auto version = fieldOf(kUserRecLayout, &TUserRec::Version);
    constexpr std::string_view tag = kUserRecVersionTag;
    // The version field is length-prefixed: its first byte must be 3 and the next three bytes
    // "3.0", so a "3.01" tag fails on its length byte.
    return static_cast<unsigned char>(p[version.offset]) == tag.size()
        && std::string_view(p + version.offset + 1, tag.size()) == tag;
}

TUserRec fittedUserRec(const TUserRec &rec) { return fitRecord(kUserRecLayout, rec); }

PrivilegeLevel privilegeLevel(const QString &privilege)
{
    if (privilege == QLatin1String("0"))
        return PrivilegeLevel::Admin;
    if (privilege == QLatin1String("1"))
        return PrivilegeLevel::Standard;
    return PrivilegeLevel::ReadOnly;
}

} // namespace nv
