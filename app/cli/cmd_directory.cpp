// norvane-cli users, groups and who: the shared users and groups files.
#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "app/cli/commands.h"
#include "app/cli/json_line.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "mainwin/presence.h"

namespace nv::cli {

namespace {

// Loads the users without ever converting an older file: the conversion
// needs an administrator at the desktop client.
bool loadUsersReadOnly(CliContext &cli)
{
    // Checked before LoadUsers, so users, who and anything else using this function fail with the
    // message on an older file and never reach LoadUsers.
    if (isOlderUsersLayout(cli.ws)) {
        cli.ui.error(kOlderUsersLayoutText);
        return false;
    }
    // Only UsersLoad::Loaded counts as success; every other result makes the caller end with
    // ExitFailure.
    return LoadUsers(cli.ws, cli.dir) == UsersLoad::Loaded;
}

void setServer(CliContext &cli, const Options &opts)
{
    cli.ws.ServerDir = CliContext::directory(opts.value(QStringLiteral("--server")));
}

// Prints one line per user in UsersArr order; only the UsePassword field is printed, never the
// password itself.
int runUsers(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    setServer(cli, opts);
    if (!loadUsersReadOnly(cli))
        return ExitFailure;
    for (const TUserRec &u : cli.dir.UsersArr)
        printLine(out, JsonLine()
                           .str("name", u.UserName)
                           .str("privilege", u.Privilege)
                           .str("usePassword", u.UsePassword)
                           .text());
    return cli.exitCode();
}

int runGroups(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    setServer(cli, opts);
    // Groups load without the users, so a failed users file does not stop this command.
    if (!LoadGroups(cli.ws, cli.dir))
        return ExitFailure;
    for (const TGroupRec &g : cli.dir.GroupsArr) {
        // A group whose member list cannot be loaded is printed with an empty members list instead
        // of failing the command.
        const QStringList members = LoadMembersArr(cli.ws, g.GroupName).value_or(QStringList());
        printLine(out, JsonLine().str("name", g.GroupName).list("members", members).text());
    }
    return cli.exitCode();
}

int runWho(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    setServer(cli, opts);
    if (!loadUsersReadOnly(cli))
        return ExitFailure;
    QStringList names;
    names.reserve(qsizetype(cli.dir.UsersArr.size()));
    for (const TUserRec &u : cli.dir.UsersArr)
        names.append(u.UserName);
    // One flag per name, at the same index as in names, so the indexes of names and in line up.
    const std::vector<bool> in = UsersLoggedIn(cli.ws, names);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (in[size_t(i)])
            printLine(out, JsonLine().str("name", names[i]).text());
    return cli.exitCode();
}

// Serves as both the value options and the required options of users, groups and who, so --server
// is the only option they take, and it is mandatory.
const QStringList kServer = {QStringLiteral("--server")};

} // namespace

CommandSpec usersCommand() { return {QStringLiteral("users"), kServer, {}, kServer, &runUsers}; }
CommandSpec groupsCommand() { return {QStringLiteral("groups"), kServer, {}, kServer, &runGroups}; }
CommandSpec whoCommand() { return {QStringLiteral("who"), kServer, {}, kServer, &runWho}; }

} // namespace nv::cli
