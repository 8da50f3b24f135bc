/*
 * Logic behind the settings window, kept apart from its widgets. It turns stored settings into a
 * SettingsView, checks and applies the window's input, and handles switching user, adding a user
 * and entering a new network directory. Each function changes the Workstation and UsersAndGroups
 * it is given in place, chiefly ServerDir, LocalDir, the user settings, UsersArr and CurUserIdx.
 * SaveAndExit checks in a fixed order and stops at the first problem with KeptOpen and a field to
 * focus. It may offer to move saved folders when the local directory changes. SettingsWindowClosed
 * restores the remembered user on cancel and reloads users and groups.
 */
#include "admin/settings.h"

#include "admin/admin_texts.h"
#include "admin/edit_users.h"
#include "directory/groups.h"
#include "directory/privileges.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "mainwin/settings.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"

#include <QSet>

namespace nv {

namespace texts = admin_texts;

namespace {

// Position i is a sound choice's index and holds its beep code; soundCode and soundIndex translate
// between the two.
constexpr int kSoundCodes[kSoundCount] = {BeepDefault, BeepAsterisk, BeepExclamation, BeepHand, BeepQuestion};

// One trailing separator goes; a directory is held without it.
QString withoutTrailingSeparator(QString dir)
{
    // The size check keeps a lone separator intact: "C:\data\" becomes "C:\data", and "a//" loses
    // only one "/".
    if (dir.size() > 1 && (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/'))))
        dir.chop(1);
    return dir;
}

bool makeDir(Files &files, const QString &dir)
{
    // The mkpath result is not used; success is judged by isDir afterwards, so a directory that
    // already existed counts too.
    files.mkpath(dir);
    return files.isDir(dir);
}

bool hasUsersFile(const Files &files, const QString &dir)
{
    // Found either at the joined path or by findExact on the directory's entries.
    return files.exists(Files::join(dir, kUsersFileName)) || !files.findExact(dir, kUsersFileName).isEmpty();
}

// Moves the saved folders of the old mailbox directory into the new one:
// the text files, then the folder files. A file whose name is taken in the
// new directory stays. A folder that stays keeps its text files beside it,
// and a folder one of whose text files could not go stays too, so that no
// record ever names a text file of the other directory.
void moveSavedFolders(Workstation &ws, const QString &from, const QString &to)
{
    const QStringList folders = ws.files.find(from, QStringLiteral("*.mbx"));
    const QStringList textFiles = ws.files.find(from, QStringLiteral("*.tms"));
    const auto taken = [&](const QString &name) { return ws.files.exists(Files::join(to, name)); };
    // Text file names are compared in lower case throughout, so "A.TMS" and "a.tms" count as one
    // file.
    QSet<QString> textTaken;
    for (const QString &t : textFiles)
        if (taken(t))
            textTaken.insert(t.toLower());

    QStringList moving;
    QSet<QString> staying; // text files of folders that stay, lower case
    for (const QString &f : folders) {
        QStringList named;
        // A folder file that cannot be read names no text files, so it moves whenever its own name
        // is free.
        if (const auto bytes = ws.files.readAll(Files::join(from, f)))
            for (const ConvertedMsg &m : parseFolderFile(*bytes).msgs)
                if (const QString n = bareFileName(m.rec.TextFileName); !n.isEmpty())
                    named.append(n.toLower());
        // Example: if B.mbx names x.tms and y.tms and x.tms already exists in the new directory,
        // B.mbx stays and y.tms stays beside it too.
        bool stays = taken(f);
        for (const QString &n : named)
            stays = stays || textTaken.contains(n);
        if (stays)
            for (const QString &n : named)
                staying.insert(n);
        else
            moving.append(f);
    }
    // Text files move before folder files; MoveAFile's result is not checked.
    for (const QString &t : textFiles)
        if (!textTaken.contains(t.toLower()) && !staying.contains(t.toLower()))
            MoveAFile(ws.ui, ws.files, Files::join(from, t), Files::join(to, t));
    for (const QString &f : moving)
        MoveAFile(ws.ui, ws.files, Files::join(from, f), Files::join(to, f));
}

SaveAndExitResult keptOpen(SaveAndExitResult r, SaveAndExitResult::Field focus)
{
    r.status = SaveAndExitResult::Status::KeptOpen;
    r.focus = focus;
    return r;
}

} // namespace

// Out of range gives BeepDefault; an unknown code gives index 0, whose code is BeepDefault.
int soundCode(int index) { return index >= 0 && index < kSoundCount ? kSoundCodes[index] : BeepDefault; }

int soundIndex(int code)
{
    for (int i = 0; i < kSoundCount; ++i)
        if (kSoundCodes[i] == code)
            return i;
    return 0;
}

SettingsUserList FillUserList(Workstation &ws, UsersAndGroups &dir)
{
    SettingsUserList l;
    // Names follow UsersArr order, so a list row is an index into it; CurUserIdx is also reset
    // from the settings' user name.
    l.names.reserve(qsizetype(dir.UsersArr.size()));
    for (const TUserRec &u : dir.UsersArr)
        l.names.append(u.UserName);
    dir.CurUserIdx = FindUser(dir, ws.settings.UserName);
    l.current = dir.CurUserIdx;
    return l;
}

SettingsView ShowSettings(Workstation &ws, UsersAndGroups &dir, bool refillUsers)
{
    SettingsView v;
    // With no usable network directory and a refill asked for, the users are cleared, CurUserIdx
    // becomes -1 and the network field is marked for focus; without a refill the users are left
    // alone.
    if (dirIsSet(ws.ServerDir) && ws.files.isDir(ws.ServerDir)) {
        if (refillUsers)
            v.users = FillUserList(ws, dir);
        v.networkDir = ws.ServerDir;
    } else if (refillUsers) {
        ws.ui.warning(texts::NoConfiguration);
        dir.UsersArr.clear();
        dir.CurUserIdx = -1;
        v.users = SettingsUserList{};
        v.focusNetworkDir = true;
    }
    if (ws.LocalDir.compare(kNotSet, Qt::CaseInsensitive) != 0)
        v.localDir = ws.LocalDir;
    const TUserSettings &s = ws.settings;
    v.msgFreq = QString::number(s.MsgTimer);
    v.autoPopUp = s.AutoPopUp;
    v.beepOnNew = s.BeepOnNew;
    v.useOutBox = s.UseOutBox;
    v.useInbox = s.UseInbox;
    v.useDeletedBox = s.UseDeletedBox;
    v.startMinimized = s.StartMinimized;
    v.soundIndex = soundIndex(s.BeepSound);
    return v;
}

bool AddUserAllowed(const Workstation &ws, const UsersAndGroups &dir)
{
    // Also true while there are no users, so a first user can always be added.
    return privilegesFor(ws.settings.Privilege).mayAddUser || dir.UsersArr.empty();
}

SwitchUserResult SwitchUser(Workstation &ws, UsersAndGroups &dir, int chosen, const LoginHook &login)
{
    SwitchUserResult r;
    // The outgoing user's settings are saved first, when a user name is set.
    if (!ws.settings.UserName.isEmpty())
        SaveSettings(ws, false);
    // A missing login hook counts as a failed login; on success the user taken is dir.CurUserIdx
    // as it stands after the hook, not chosen.
    const bool signedIn = login && login(chosen);
    if (signedIn && dir.CurUserIdx >= 0 && size_t(dir.CurUserIdx) < dir.UsersArr.size()) {
        const TUserRec &u = dir.UsersArr[size_t(dir.CurUserIdx)];
        ws.settings.UserName = u.UserName;
        ws.settings.Password = u.Password;
        ws.settings.Privilege = u.Privilege;
        ComputeFolderBases(ws);
        LoadSettings(ws, false, ws.settings.UserName);
        r.switched = true;
        r.view = ShowSettings(ws, dir, false);
    }
    // Filled whether or not the switch happened.
    r.current = dir.CurUserIdx;
    return r;
}

NetworkDirExit NetworkDirFieldExit(Workstation &ws, UsersAndGroups &dir, const QString &field)
{
    NetworkDirExit r;
    if (!NetworkDirPending(ws, field))
        return r;
    const QString server = withoutTrailingSeparator(field);
    // Declining leaves everything unchanged; a failed create is only reported, and the directory
    // is still taken.
    if (!hasUsersFile(ws.files, server)) {
        if (!ws.ui.askYesNo(MsgKind::Confirmation, texts::CreateUsersFileQuestion)) {
            r.status = NetworkDirExit::Status::Declined;
            return r;
        }
        // Created exclusively: a users file that appeared meanwhile is never emptied.
        if (ws.files.createExclusive(Files::join(server, kUsersFileName), QByteArray()) != PublishResult::Published)
            ws.ui.plain(texts::CreateUsersFileFailed);
    }
    // ServerDir changes before the load, so LoadUsers reads the new directory, and it stays
    // changed even when the load fails; groups load only after the users did.
    ws.ServerDir = server;
    if (LoadUsers(ws, dir) != UsersLoad::Loaded) {
        r.status = NetworkDirExit::Status::NotLoaded;
        return r;
    }
    LoadGroups(ws, dir);
    r.status = NetworkDirExit::Status::Loaded;
    r.users = FillUserList(ws, dir);
    return r;
}

bool NetworkDirPending(const Workstation &ws, const QString &field)
{
    // Example: with ServerDir "S:\mail", the field "s:\MAIL\" is not pending, since one trailing
    // separator is dropped and case is ignored.
    return !field.isEmpty() && field.compare(kNotSet, Qt::CaseInsensitive) != 0
        && withoutTrailingSeparator(field).compare(ws.ServerDir, Qt::CaseInsensitive) != 0;
}

int AddUserFromSettings(Workstation &ws, UsersAndGroups &dir, const NewUserValues &v)
{
    // An empty name adds nothing and returns -1; otherwise the user is appended and becomes the
    // current user, but nothing is saved here.
    if (v.name.isEmpty())
        return -1;
    const TUserRec rec = UserFromDialog(v);
    dir.UsersArr.push_back(rec);
    dir.CurUserIdx = int(dir.UsersArr.size()) - 1;
    ws.settings.UserName = rec.UserName;
    ws.settings.Password = rec.Password;
    ws.settings.Privilege = rec.Privilege;
    ComputeFolderBases(ws);
    return dir.CurUserIdx;
}

SaveAndExitResult SaveAndExit(Workstation &ws, UsersAndGroups &dir, const SettingsInput &in, bool toDefaults,
                              bool usersChanged)
{
    using Field = SaveAndExitResult::Field;
    SaveAndExitResult r;
    // r starts with the directories as typed, so an early stop hands them back unchanged.
    r.networkDir = in.networkDir;
    r.localDir = in.localDir;

    // Nothing at all is done without both directories and a user.
    if (in.networkDir.isEmpty()) {
        ws.ui.plain(texts::NoNetworkDirEntered);
        return keptOpen(r, Field::NetworkDir);
    }
    if (in.localDir.isEmpty()) {
        ws.ui.plain(texts::NoLocalDirEntered);
        return keptOpen(r, Field::LocalDir);
    }
    if (in.user < 0 || size_t(in.user) >= dir.UsersArr.size()) {
        ws.ui.plain(texts::NoUserChosen);
        return keptOpen(r, Field::UserList);
    }

    // 1. and 2. The directories, made where they are missing.
    if (in.networkDir != kNotSet) {
        // kNotSet skips both the trimming and the making of that directory.
        r.networkDir = withoutTrailingSeparator(in.networkDir);
        if (!makeDir(ws.files, r.networkDir)) {
            ws.ui.plain(texts::NoNetworkDirCreated);
            return keptOpen(r, Field::NetworkDir);
        }
        // The queue subdirectory must exist as well; its failure also keeps the window open at the
        // network field.
        if (!makeDir(ws.files, Files::join(r.networkDir, QStringLiteral("queue")))) {
            ws.ui.plain(texts::NoQueueDirCreated);
            return keptOpen(r, Field::NetworkDir);
        }
    }
    if (in.localDir != kNotSet) {
        r.localDir = withoutTrailingSeparator(in.localDir);
        if (!makeDir(ws.files, r.localDir)) {
            ws.ui.plain(texts::NoLocalDirCreated);
            return keptOpen(r, Field::LocalDir);
        }
        if (!makeDir(ws.files, Files::join(r.localDir, QStringLiteral("mailbox")))) {
            ws.ui.plain(texts::NoMailboxDirCreated);
            return keptOpen(r, Field::LocalDir);
        }
    }

    // 3. The saved folders, when the local directory moves.
    if (r.localDir != ws.LocalDir && dirIsSet(ws.LocalDir) && r.localDir != kNotSet
        && ws.files.isDir(ws.mailboxDir())
        && ws.ui.askYesNo(MsgKind::Confirmation,
                          texts::MoveFolders1 + ws.LocalDir + texts::MoveFolders2 + r.localDir + texts::MoveFolders3))
        moveSavedFolders(ws, ws.mailboxDir(), Files::join(r.localDir, QStringLiteral("mailbox")));

    // 4. The poll interval. "-1" counts as no number.
    bool isNumber = false;
    // The text is trimmed; any number from kMinMsgTimer to kMaxMsgTimer inclusive passes.
    const int interval = in.msgFreq.trimmed().toInt(&isNumber);
    if (!isNumber || interval == -1) {
        ws.ui.plain(texts::InvalidFrequency);
        return keptOpen(r, Field::MsgFreq);
    }
    if (interval < kMinMsgTimer) {
        ws.ui.plain(texts::FrequencyTooLow);
        return keptOpen(r, Field::MsgFreq);
    }
    if (interval > kMaxMsgTimer) {
        ws.ui.plain(texts::FrequencyTooHigh);
        return keptOpen(r, Field::MsgFreq);
    }

    // 5. Apply.
    ws.ServerDir = r.networkDir;
    ws.LocalDir = r.localDir;
    const TUserRec &user = dir.UsersArr[size_t(in.user)];
    TUserSettings &s = ws.settings;
    s.UserName = user.UserName;
    s.Password = user.Password;
    s.Privilege = user.Privilege;
    dir.CurUserIdx = in.user;
    s.MsgTimer = interval;
    s.AutoPopUp = in.autoPopUp;
    s.BeepOnNew = in.beepOnNew;
    s.UseOutBox = in.useOutBox;
    s.UseInbox = in.useInbox;
    s.UseDeletedBox = in.useDeletedBox;
    s.StartMinimized = in.startMinimized;
    // The stored value is the beep code, not the list position.
    s.BeepSound = qint16(soundCode(in.soundIndex));
    ComputeFolderBases(ws);

    // 6. and 7.
    SaveSettings(ws, toDefaults);
    // The users are written only when the caller reports a change to them.
    if (usersChanged)
        SettingsSaveUsers(ws, dir);

    // 8.
    if (toDefaults) {
        ws.ui.plain(texts::DefaultsUpdated);
        r.status = SaveAndExitResult::Status::DefaultsSaved;
    } else {
        r.status = SaveAndExitResult::Status::Closed;
    }
    return r;
}

void SettingsWindowClosed(Workstation &ws, UsersAndGroups &dir, bool accepted, const QString &rememberedUser)
{
    // On cancel the remembered user and its settings come back. In both cases users and groups are
    // loaded again, with groups only after users loaded, and the current user is set from them.
    if (!accepted) {
        ws.settings.UserName = rememberedUser;
        LoadSettings(ws, false, rememberedUser);
    }
    ComputeFolderBases(ws);
    if (LoadUsers(ws, dir) == UsersLoad::Loaded)
        LoadGroups(ws, dir);
    SetCurrentUser(ws, dir);
}

} // namespace nv
