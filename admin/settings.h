#pragma once
// The "Edit Settings" window's work: what its controls show, switching to
// another user through the login, taking a new network directory (and its
// users and groups), adding a user, and SaveAndExit with every step. The
// settings themselves are those of the workstation (mainwin/settings.h);
// these routines move values between them and the window and call
// LoadSettings and SaveSettings.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace nv {

class Workstation;
struct UsersAndGroups;
struct NewUserValues;

// The login as the settings window runs it for the user at an index of
// UsersArr (LoginUser with its dialog): true when a user is signed in
// (CurUserIdx set). The main window connects its login here.
using LoginHook = std::function<bool(int userIdx)>;

// SoundList: entry i plays and stores the system sound soundCode(i).
constexpr int kSoundCount = 5;
int soundCode(int index);
// The entry of a stored BeepSound; "System Default" for an unknown value.
int soundIndex(int code);

// MsgTimer's bounds as SaveAndExit takes them.
constexpr int kMinMsgTimer = 5;
constexpr int kMaxMsgTimer = 86400;

// The users of UserList and the one selected (FillUserList).
struct SettingsUserList {
    QStringList names;
    int current = -1;
};

// What ShowSettings puts into the controls.
struct SettingsView {
    std::optional<SettingsUserList> users; // refilled (possibly emptied)
    std::optional<QString> networkDir;     // NetworkDirField, when the directory is there
    std::optional<QString> localDir;       // LocalDirField, unless it is "ERROR"
    QString msgFreq;
    bool autoPopUp = true, beepOnNew = true, useOutBox = true, useInbox = false, useDeletedBox = true;
    bool startMinimized = false;
    int soundIndex = 0;
    bool focusNetworkDir = false;
};

// FillUserList: every user in list order; the user named exactly as the
// signed-in user is selected and becomes CurUserIdx.
SettingsUserList FillUserList(Workstation &ws, UsersAndGroups &dir);

// ShowSettings, with or without refilling the users list. Without a
// network directory the refill says so and empties the list.
SettingsView ShowSettings(Workstation &ws, UsersAndGroups &dir, bool refillUsers);

// Whether "Add User" is offered: the signed-in user's level allows it, or
// there is no user at all yet (someone has to add the first one).
bool AddUserAllowed(const Workstation &ws, const UsersAndGroups &dir);

// Switching user: the current user's settings are saved, the chosen one
// signs in through login (without one nobody is signed in) and, when that
// succeeds, becomes the current user with that user's settings loaded. The
// list then selects CurUserIdx, so a cancelled login leaves the previous
// user selected.
struct SwitchUserResult {
    bool switched = false;
    int current = -1;
    SettingsView view; // when switched: ShowSettings without refilling the users
};
SwitchUserResult SwitchUser(Workstation &ws, UsersAndGroups &dir, int chosen, const LoginHook &login);

// NetworkDirFieldExit, when the focus leaves the network directory field
// with a directory other than ServerDir: offers to create an empty users
// file where there is none, takes the directory as ServerDir at once and
// loads its users and groups.
struct NetworkDirExit {
    enum class Status {
        Unchanged, // "ERROR", empty, or ServerDir: nothing done
        Declined,  // no users file and none wanted: the focus goes back to the field
        Loaded,    // the users list below; the focus goes to it
        NotLoaded, // the users could not be loaded (reported): the focus goes back to the field
    };
    Status status = Status::Unchanged;
    SettingsUserList users;
};
NetworkDirExit NetworkDirFieldExit(Workstation &ws, UsersAndGroups &dir, const QString &field);
// Whether leaving the field with this text would take another network
// directory (it is not empty, not "ERROR" and not ServerDir).
bool NetworkDirPending(const Workstation &ws, const QString &field);

// AddUserFromSettings: appends the dialog's user to UsersArr (not sorted)
// and makes it the current user. Its index, or -1 when the name is empty.
int AddUserFromSettings(Workstation &ws, UsersAndGroups &dir, const NewUserValues &v);

// What the controls hold when the settings are saved.
struct SettingsInput {
    QString networkDir, localDir, msgFreq;
    int user = -1; // the UserList entry selected
    bool autoPopUp = true, beepOnNew = true, useOutBox = true, useInbox = false, useDeletedBox = true;
    bool startMinimized = false;
    int soundIndex = 0;
};

struct SaveAndExitResult {
    enum class Status {
        Closed,        // saved: the window closes with OK
        DefaultsSaved, // saved as the defaults: the window stays open
        KeptOpen,      // a step failed (said why); nothing more was done
    };
    enum class Field { None, NetworkDir, LocalDir, MsgFreq, UserList };
    Status status = Status::KeptOpen;
    Field focus = Field::None;
    QString networkDir, localDir; // the directory fields as they read now
};

// SaveAndExit for the user's own settings, or for the defaults. A missing
// directory or user is refused before anything is done; a later failing
// step stops there (what it did before stays).
SaveAndExitResult SaveAndExit(Workstation &ws, UsersAndGroups &dir, const SettingsInput &in, bool toDefaults,
                              bool usersChanged);

// After the settings window, whatever closed it. Cancel brings back the
// user the window started with and that user's settings from the file;
// then the users and groups of the network directory now set are loaded
// again, so the lists and the signed-in user's level never belong to a
// directory the window only looked at.
void SettingsWindowClosed(Workstation &ws, UsersAndGroups &dir, bool accepted, const QString &rememberedUser);

} // namespace nv
