#include "mainwin/start_up.h"

#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "mainwin/main_texts.h"
#include "mainwin/presence.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/share_check.h"

namespace nv {

namespace {

using Outcome = StartUpResult::Outcome;

bool settingsComplete(const Workstation &ws)
{
    return dirIsSet(ws.ServerDir) && dirIsSet(ws.LocalDir) && !ws.settings.UserName.isEmpty();
}

// StartUp: the users, the signed-in user's place and level, the groups and
// the folders. A declined users-file conversion abandons start-up once the
// rest has run, as the older clients do.
Outcome StartUp(Workstation &ws, UsersAndGroups &dir, FolderMsgs &shown, FolderRefresh &folders,
                const ImportOffer &offerImports)
{
    const UsersLoad users = LoadUsers(ws, dir);
    if (users == UsersLoad::Failed)
        return Outcome::Closing;
    SetCurrentUser(ws, dir);
    if (!LoadGroups(ws, dir))
        return Outcome::Closing;
    // The main window reads each preview when its row shows.
    folders = RefreshFolders(ws, shown, offerImports, FolderPreviews::Skip);
    return users == UsersLoad::Declined ? Outcome::Abandoned : Outcome::Started;
}

} // namespace

StartUpResult RunStartUp(Workstation &ws, UsersAndGroups &dir, FolderMsgs &shown, const StartUpWindows &windows)
{
    StartUpResult r;
    bool abandoned = false;
    if (ws.settings.SettingsMissing) {
        ws.ui.plain(texts::EnterSettingsFirst);
        if (dirIsSet(ws.ServerDir) && LoadUsers(ws, dir) != UsersLoad::Loaded)
            abandoned = true;
        if (!abandoned && windows.editSettings)
            windows.editSettings();
        if (!settingsComplete(ws))
            abandoned = true;
        else
            ws.settings.SettingsMissing = false;
    }
    if (abandoned)
        return r;

    // What our own writers left when they stopped midway goes first.
    SweepStaleTemporaries(ws);
    r.outcome = StartUp(ws, dir, shown, r.folders, windows.offerImports);
    // Without its users or groups the client can neither sign in nor poll:
    // it ends after the message rather than stay open half started.
    if (r.outcome != Outcome::Started)
        return r;
    if (dir.NoUsersFlag) {
        ws.ui.plain(texts::SetupUsersFirst);
        if (windows.editUsers)
            windows.editUsers();
    }
    if (windows.loginUser && !windows.loginUser(dir.CurUserIdx)) {
        r.outcome = Outcome::Abandoned;
        return r;
    }
    r.minimize = ws.settings.StartMinimized;
    StampActivityFile(ws);
    r.privileges = privilegesFor(ws.settings.Privilege);
    return r;
}

} // namespace nv
