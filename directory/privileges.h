#pragma once
// The privilege rule: what a user's level lets every window offer. "0"
// Admin may do everything; "1" Standard may send, reply and add a user
// from the settings window; any other value, "2" ReadOnly among them, may
// only read.
#include <QString>

namespace nv {

struct Privileges {
    bool mayCreate = false;     // create, telephone and multiple-recipient messages
    bool mayReply = false;      // reply, reply to all, quick replies
    bool mayAdminister = false; // the users and groups windows
    bool mayAddUser = false;    // "Add User" of the settings window

    bool operator==(const Privileges &) const = default;
};

Privileges privilegesFor(const QString &level);

} // namespace nv
