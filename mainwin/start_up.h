#pragma once
// Start-up, as the main window's first showing runs it: the settings (the
// settings window when they are missing), the users, the signed-in user's
// place and privileges, the groups, the folder list and the folder shown,
// the users window when there are no users, the login, and the first
// presence stamp. The decisions are made here; the main window shows what
// the result says and starts or ends the program accordingly.
#include "directory/privileges.h"
#include "store/folders.h"

#include <functional>

namespace nv {

class Workstation;
struct UsersAndGroups;

// Where the windows start-up may open plug in. A step without a window is
// passed over, as the CLI and the tests do.
struct StartUpWindows {
    // EditSettings: the settings window when the settings are missing; what
    // the user entered is left in the workstation.
    std::function<void()> editSettings;
    // EditUsers: the users window when there is no user yet.
    std::function<void()> editUsers;
    // LoginUser(index of the remembered user in UsersArr, or -1): true when
    // a user is signed in. Without a login window the remembered user is
    // signed in as he is.
    std::function<bool(int userIdx)> loginUser;
    // OfferImports: the export files found when the folders are listed.
    ImportOffer offerImports;
};

struct StartUpResult {
    enum class Outcome {
        Started,   // signed in, folders listed: the poll starts
        Closing,   // the users or groups could not be loaded (reported): the program ends
        Abandoned, // settings still missing, a declined users-file conversion, a cancelled login:
                   // the program ends without a further message
    };
    Outcome outcome = Outcome::Abandoned;
    FolderRefresh folders;  // the folder list and the folder loaded into shown (Started)
    bool minimize = false;  // the program starts minimized
    Privileges privileges;  // of the signed-in user
};

StartUpResult RunStartUp(Workstation &ws, UsersAndGroups &dir, FolderMsgs &shown,
                         const StartUpWindows &windows = {});

} // namespace nv
