/*
 * Holds the captions, menu items and messages of the settings, users and groups windows as inline
 * constants, so every file that includes this header shares one definition of each. A caption with
 * '&' marks the following letter as its keyboard mnemonic in Qt; the plain "OK" and "Cancel" are
 * for the admin password dialog's buttons. Texts with a number after their name are pieces that
 * the caller joins around a path or a name. The admin functions look up these texts directly, and
 * some of them return these strings as the reason an OK is refused.
 */
#pragma once
// Captions and messages of the settings, users and groups windows and their
// dialogs, kept in one place. A path or a name stands between the two pieces
// of a quoted text.
#include "platform/message_texts.h"

#include <QString>

namespace nv::admin_texts {

// ---- common
inline const QString OkCaption = QStringLiteral("&OK");
// Used for menu items and buttons, where the '&' gives Alt shortcuts.
inline const QString CancelCaption = QStringLiteral("&Cancel");
inline const QString AddCaption = QStringLiteral("&Add");
inline const QString EditCaption = QStringLiteral("&Edit");
// Shared by the Edit Groups window's Delete button and its Edit menu item.
inline const QString DeleteCaption = QStringLiteral("&Delete");
inline const QString FileMenu = QStringLiteral("&File");
// Same text as EditCaption, with the same mnemonic letter, but used as the menu title.
inline const QString EditMenu = QStringLiteral("&Edit");
inline const QString OkItem = QStringLiteral("&Ok");
inline const QString CancelItem = QStringLiteral("&Cancel");
// No '&': the admin password dialog's buttons have no mnemonic.
inline const QString DialogOk = QStringLiteral("OK");
inline const QString DialogCancel = QStringLiteral("Cancel");

// ---- settings window
inline const QString SettingsCaption = QStringLiteral("Edit Settings");
inline const QString CurrentUserLabel = QStringLiteral("Current User:");
inline const QString AddUserCaption = QStringLiteral("Add User");
inline const QString NetworkDirLabel = QStringLiteral("Network Directory:");
inline const QString LocalDirLabel = QStringLiteral("Local Directory:");
inline const QString BrowseCaption = QStringLiteral("Browse");
inline const QString MsgFreqLabel = QStringLiteral("Check for New Messages Frequency:");
inline const QString SecondsLabel = QStringLiteral("(seconds)");
inline const QString AutoPopUpCaption = QStringLiteral("New Message Pop-Up:");
inline const QString BeepOnNewCaption = QStringLiteral("Beep On New Message:");
inline const QString SoundLabel = QStringLiteral("Sound:");
inline const QString TestCaption = QStringLiteral("Test");
inline const QString OutboxCaption = QStringLiteral("Save Sent Messages in 'Outbox' folder:");
inline const QString ClearOutboxCaption = QStringLiteral("Clear Outbox");
// As with the other settings captions, the trailing colon matches the label style of the settings
// window.
inline const QString DeletedCaption = QStringLiteral("Save Deleted Messages in 'Deleted' folder:");
// Options of their own: the settings file had them, the window did not.
inline const QString InboxCaption = QStringLiteral("Copy New Messages to 'Inbox' folder:");
inline const QString StartMinimizedCaption = QStringLiteral("Start Minimized:");
inline const QString SaveAsDefaultItem = QStringLiteral("Save as &Default");
inline const QString LoadDefaultItem = QStringLiteral("&Load Default Settings");
inline const QString SaveItem = QStringLiteral("&Save");
inline const QString ExitItem = QStringLiteral("E&xit");

// Shown when no configuration could be found, so the Users list cannot be filled until a network
// directory is given.
inline const QString NoConfiguration = QStringLiteral(
    "Norvane was unable to locate a valid Norvane configuration file on your PC and therefore was unable to load "
    "the Users list.  If you first enter or select the 'Network Directory', Norvane will fill the Users list with "
    "the values it finds in that directory.");
inline const QString CreateUsersFileQuestion = QStringLiteral(
    "The network folder you selected does not contain a Users data file.  Would you like to create one?");
inline const QString CreateUsersFileFailed = QStringLiteral(
    "Error encountered in EditSettingsForm.NetworkDirFieldExit(): Unable to write users.dat file.  Data was not "
    "saved.");
inline const QString NoNetworkDirCreated = QStringLiteral("Error in SaveAndExit(): Unable to create Network directory!");
inline const QString NoQueueDirCreated = QStringLiteral("Error in SaveAndExit(): Unable to create Queue directory!");
inline const QString NoLocalDirCreated = QStringLiteral("Error in SaveAndExit(): Unable to create Local directory!");
inline const QString NoMailboxDirCreated = QStringLiteral("Error in SaveAndExit(): Unable to create Saved Mail directory!");
// + the old local directory + MoveFolders2 + the new one + MoveFolders3
inline const QString MoveFolders1 = QStringLiteral(
    "You have changed the local directory setting for this user.  Would you like to move the saved messages "
    "folders from '");
// With an old directory A and a new one B, the three pieces read "...folders from 'A' to 'B'?".
inline const QString MoveFolders2 = QStringLiteral("' to '");
inline const QString MoveFolders3 = QStringLiteral("'?");
inline const QString InvalidFrequency = QStringLiteral("Error in SaveAndExit(): Invalid Message Check Frequency!");
// The lower bound of the check frequency, in seconds; FrequencyTooHigh gives the upper one.
inline const QString FrequencyTooLow =
    QStringLiteral("Error in SaveAndExit(): Message Check Frequency must be at least 5 seconds.");
inline const QString DefaultsUpdated = QStringLiteral("Default settings have been updated.");
// Nothing is saved without these.
inline const QString NoNetworkDirEntered =
    QStringLiteral("Error in SaveAndExit(): The Network Directory has not been entered.  Nothing was saved.");
inline const QString NoLocalDirEntered =
    QStringLiteral("Error in SaveAndExit(): The Local Directory has not been entered.  Nothing was saved.");
inline const QString NoUserChosen = QStringLiteral(
    "Error in SaveAndExit(): No Current User has been chosen.  Choose one, or add one with \"Add User\".  Nothing "
    "was saved.");
inline const QString FrequencyTooHigh =
    QStringLiteral("Error in SaveAndExit(): Message Check Frequency must be at most 86400 seconds (one day).");

// The choices of the Sound setting, in this order.
inline const QString SoundDefault = QStringLiteral("System Default");
inline const QString SoundAsterisk = QStringLiteral("System Asterisk");
inline const QString SoundExclamation = QStringLiteral("System Exclamation");
inline const QString SoundHand = QStringLiteral("System Hand");
inline const QString SoundQuestion = QStringLiteral("System Question");

// ---- users window and the "New User" dialog
// Shown when the two password fields differ (also by "Enter Admin Password").
inline const QString PasswordsDoNotMatch = QStringLiteral("The passwords entered do not match.  Please try again.");
inline const QString UsersCaption = QStringLiteral("Edit Users");
inline const QString NewUserCaption = QStringLiteral("New User");
inline const QString NewUserNameLabel = QStringLiteral("Enter New User Name:");
inline const QString PasswordLabel = QStringLiteral("Password:");
inline const QString ReenterPasswordLabel = QStringLiteral("Re-enter Password:");
inline const QString RequirePasswordCaption = QStringLiteral("Require Password?");
inline const QString PrivilegeLabel = QStringLiteral("Privilege Level:");
// The digits match the privilege texts that edit_users stores, "0", "1" and "2", and
// NewUserValues::privilege uses the same numbers.
inline const QString PrivilegeAdmin = QStringLiteral("0 = Admin");
inline const QString PrivilegeStandard = QStringLiteral("1 = Standard");
// UserDialogValues treats any stored privilege other than "0" or "1" as this entry.
inline const QString PrivilegeReadOnly = QStringLiteral("2 = Read Only");
// How a refusal of a name names it (typedNameProblem).
inline const QString UserNameKind = QStringLiteral("A user name");

// ---- groups window and the "Add/Edit Group" dialog
inline const QString GroupsCaption = QStringLiteral("Edit Groups");
inline const QString GroupDialogCaption = QStringLiteral("Add/Edit Group");
inline const QString GroupNameLabel = QStringLiteral("Group Name:");
inline const QString AvailableUsersLabel = QStringLiteral("Available Users:");
inline const QString GroupMembersLabel = QStringLiteral("Group Members:");
// The captions of the four move buttons: ">" and "<" move the selected lines, ">>" and "<<" move
// every line.
inline const QString IncludeCaption = QStringLiteral(">");
inline const QString IncludeAllCaption = QStringLiteral(">>");
inline const QString ExcludeCaption = QStringLiteral("<");
inline const QString ExcludeAllCaption = QStringLiteral("<<");
// The first check of CheckGroupDialog, made before the member check, the name check and the
// duplicate check.
inline const QString EnterGroupName = QStringLiteral("You must enter a group name.");
// The second check: a group with no member is refused.
inline const QString SelectMember = QStringLiteral("You must select at least one member for your group.");
// + the group's name + DeleteGroup2
inline const QString DeleteGroup1 = QStringLiteral("Are you sure you want to delete the ");
// For a group SALES the question reads "Are you sure you want to delete the SALES group?".
inline const QString DeleteGroup2 = QStringLiteral(" group?");
// The last check of CheckGroupDialog, made only when the name is valid and taken.
inline const QString GroupExists = QStringLiteral(
    "A group already exists with that name.  Choose another name, or edit that group instead.");
// Passed to typedNameProblem so that its refusal names a group rather than a user.
inline const QString GroupNameKind = QStringLiteral("A group name");
// + the member file's path + PathEnd
inline const QString DeleteGroupFileFailed1 = QStringLiteral("Error in EditGroupsForm: Unable to delete group file: \"");

using message_texts::PathEnd;

} // namespace nv::admin_texts
