#pragma once
// Help is HTML shipped inside the program (resources/help), one page per
// window. A window asks for help by context number; this table says which
// page, and where on it, each number opens. The numbers the older help file
// used stay; a window that shared its number with another window gets one
// of its own, so that F1 opens its own page.
#include <QString>

namespace nv {

namespace help {
constexpr int MainWindow = 10;   // also Help > Help
constexpr int Settings = 230;
constexpr int ReadMsg = 240;
constexpr int Folders = 250;
constexpr int CreateMsg = 660;
// The create window's menus.
constexpr int CreateFileMenu = 810;
constexpr int CreateMessageMenu = 820;
constexpr int CreateHelpMenu = 830;
// Contexts of our own: the older help file gave these windows the number
// of another window.
constexpr int MessageInbox = 650;
constexpr int PhoneMsg = 670;
constexpr int MultiMsg = 680;
constexpr int Login = 690;
constexpr int Users = 1072;
constexpr int NewUser = 1073;
constexpr int AdminPassword = 1074;
constexpr int Groups = 1075;
constexpr int NewGroup = 1076;
constexpr int NewFolder = 1061;
} // namespace help

struct HelpTopic {
    QString page;   // file name under the help folder ("folders.html")
    QString anchor; // where on the page; empty for its top
};

// The page a context opens. A number the table does not know opens the
// main window's page, at the anchor "context-" + the number.
HelpTopic helpTopic(int context);

// Every context the table knows, in order (for the check that each one
// has its page).
QList<int> helpContexts();

} // namespace nv
