#pragma once
// TUserRec: one entry of the shared users file "users.dat" and of the users
// list in memory. 45 bytes, no padding, no header in the file; the number of
// users is the file size divided by 45 (a trailing partial record is never
// read).
#include "store/record_layout.h"

#include <QByteArray>
#include <QString>

namespace nv {

constexpr int kUserRecSize = 45;
constexpr char kUserRecVersionTag[] = "3.0";
inline const QString kUserRecVersion = QString::fromLatin1(kUserRecVersionTag);

struct TUserRec {
    QString Version = kUserRecVersion; // string[5]
    QString UserName;    // string[16]
    QString Privilege;   // string[2]: "0", "1" or "2"
    QString Password;    // string[16], plain text, compared case-sensitively
    QString UsePassword; // string[1]: "Y" asked at login, "N" not asked

    bool operator==(const TUserRec &) const = default;
};

// The tag is written "3.0" whatever Version holds: the program writes no
// other layout, and a record with another tag would make the older clients
// convert the whole file.
inline constexpr auto kUserRecLayout = [] {
    using F = Field<TUserRec>;
    return makeLayout(kUserRecSize, {
        //     field         offset size
        F::str("Version",         0,   6, &TUserRec::Version, kUserRecVersionTag),
        F::str("UserName",        6,  17, &TUserRec::UserName),
        F::str("Privilege",      23,   3, &TUserRec::Privilege),
        F::str("Password",       26,  17, &TUserRec::Password),
        F::str("UsePassword",    43,   2, &TUserRec::UsePassword),
    });
}();
static_assert(firstMisplacedField(kUserRecLayout) == -1);

// Exactly kUserRecSize bytes, every value cut to its field, spare bytes zero,
// the tag "3.0".
QByteArray encodeUserRec(const TUserRec &rec);

// p must hold kUserRecSize bytes.
TUserRec decodeUserRec(const char *p);

// The version field is exactly "3.0" (length byte 3 and those characters).
bool hasCurrentUserVersion(const char *p);

// What a record reads back as after a write.
TUserRec fittedUserRec(const TUserRec &rec);

// Privilege levels. Anything but "0" and "1" counts as read-only.
enum class PrivilegeLevel { Admin, Standard, ReadOnly };
PrivilegeLevel privilegeLevel(const QString &privilege);

// Only the exact value "N" lets a user in without a password.
inline bool passwordRequired(const TUserRec &rec) { return rec.UsePassword != QLatin1String("N"); }

} // namespace nv
