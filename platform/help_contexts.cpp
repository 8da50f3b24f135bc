/*
 * Maps a window's help context number to a help page and anchor through one fixed table searched
 * in order. helpContexts hands back the table's numbers in that same order, so a check can walk
 * every entry.
 */
#include "platform/help_contexts.h"

#include <QList>

#include <iterator>

namespace nv {

namespace {

struct Entry {
    int context;
    const char *page;
    const char *anchor;
};

// The main window's page is norvane.html, the first page the program shipped.
constexpr Entry kTopics[] = {
    {help::MainWindow, "norvane.html", "context-10"},
    {help::Settings, "settings.html", ""},
    {help::MessageInbox, "inbox.html", ""},
    {help::ReadMsg, "read_message.html", ""},
    {help::Folders, "folders.html", ""},
    {help::CreateMsg, "create_message.html", ""},
    {help::PhoneMsg, "telephone_message.html", ""},
    {help::MultiMsg, "multiple_recipients.html", ""},
    {help::Login, "login.html", ""},
    {help::CreateFileMenu, "create_message.html", "menus"},
    {help::CreateMessageMenu, "create_message.html", "menus"},
    {help::CreateHelpMenu, "create_message.html", "menus"},
    {help::NewFolder, "folders.html", "new-folder"},
    {help::Users, "users.html", ""},
    {help::NewUser, "users.html", "new-user"},
    {help::AdminPassword, "users.html", "admin-password"},
    {help::Groups, "groups.html", ""},
    {help::NewGroup, "groups.html", "add-edit-group"},
};

} // namespace

HelpTopic helpTopic(int context)
{
    // Linear search where the first row with the number wins, so a repeated number further down
    // would never be reached.
    for (const Entry &e : kTopics)
        if (e.context == context)
            return {QString::fromLatin1(e.page), QString::fromLatin1(e.anchor)};
    // Not in the table: context 999 gives page norvane.html with anchor "context-999", a place on
    // the main window's page.
    return {QStringLiteral("norvane.html"), QStringLiteral("context-%1").arg(context)};
}

QList<int> helpContexts()
{
    QList<int> out;
    out.reserve(qsizetype(std::size(kTopics)));
    for (const Entry &e : kTopics)
        out.append(e.context);
    return out;
}

} // namespace nv
