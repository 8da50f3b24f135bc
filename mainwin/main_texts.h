/*
 * Holds the main window's user-visible texts as inline const QStrings in nv::texts, so every file
 * that includes the header shares one object per text. An ampersand marks the mnemonic letter that
 * Qt underlines in a button, menu or label buddy. The window code passes these strings straight to
 * labels, buttons, menus and message boxes, or builds a message around a path.
 */
#pragma once
// Captions and messages of the main window, kept in one place.
#include <QString>

namespace nv::texts {

// The message list's headings.
inline const QString HeadUrgent = QStringLiteral("!");
inline const QString HeadReceived = QStringLiteral("Received");
inline const QString HeadFrom = QStringLiteral("From");
inline const QString HeadMessage = QStringLiteral("Message");

// Label1's text, right-aligned just left of the read-only field that shows the signed-in user's
// name.
inline const QString MessagesFor = QStringLiteral("Messages for:");
inline const QString CreateCaption = QStringLiteral("&Create");
inline const QString PhoneMsgCaption = QStringLiteral("&Phone Msg");
inline const QString InboxCaption = QStringLiteral("&Inbox");
// Used for both the button and the File menu item. Its Alt+M clashes with MessageMenu's mnemonic,
// and the window settles this by giving the key to the button.
inline const QString MinimizeCaption = QStringLiteral("&Minimize");
inline const QString FoldersLabel = QStringLiteral("Folders:");
inline const QString MessagesLabel = QStringLiteral("Messages:");
inline const QString ReadCaption = QStringLiteral("&Read");
inline const QString DeleteCaption = QStringLiteral("&Delete");

inline const QString FileMenu = QStringLiteral("&File");
inline const QString ExitCaption = QStringLiteral("E&xit");
inline const QString MessageMenu = QStringLiteral("&Message");
inline const QString GetCaption = QStringLiteral("&Get");
inline const QString ExportFolderCaption = QStringLiteral("&Export Folder");
inline const QString ImportFolderCaption = QStringLiteral("&Import Folder");
inline const QString SetupMenu = QStringLiteral("&Setup");
inline const QString UsersCaption = QStringLiteral("&Users");
inline const QString GroupsCaption = QStringLiteral("&Groups");
inline const QString SettingsCaption = QStringLiteral("&Settings");
inline const QString FoldersCaption = QStringLiteral("Folders");
inline const QString HelpMenu = QStringLiteral("&Help");
inline const QString HelpCaption = QStringLiteral("&Help");
inline const QString AboutCaption = QStringLiteral("&About");

// Longer texts for the four headings above, in the same column order.
inline const QString HintUrgent = QStringLiteral("Urgent!");
inline const QString HintReceived = QStringLiteral("Date and time message was received");
inline const QString HintFrom = QStringLiteral("Message sent from");
inline const QString HintMessage = QStringLiteral("Message");

inline const QString EnterSettingsFirst = QStringLiteral("You must enter the system settings before continuing.");
inline const QString SetupUsersFirst = QStringLiteral("You must setup user names before continuing.");
// Asked by ConfirmExit; answering No keeps the window open and polling resumes.
inline const QString ExitQuestion =
    QStringLiteral("If you exit, you will not be notified of the receipt of new messages.  Exit anyway?");
inline const QString NetworkLost =
    QStringLiteral("Error 0030: Unable to locate Norvane network directory.  Your network may have gone down.");
// Shown by getMessages when a poll made on demand opens no inbox.
inline const QString InboxEmpty = QStringLiteral("Your inbox is empty.");

// Presence; a path stands between StampWrite1 and the ending "\".".
inline const QString StampNoActivityDir = QStringLiteral("Error 0029: Unable to create User Activity directory!");
inline const QString StampWrite1 =
    QStringLiteral("Error encountered in NvMainForm.StampActivityFile(): Unable to write activity file: \"");
inline const QString LoggedInNoActivityDir = QStringLiteral("Error 0019: Unable to create User Activity directory!");
// Asked by the Delete button. The message to delete is fixed before this question appears.
inline const QString DeleteCurrentQuestion = QStringLiteral("Delete the current message?");

// The login dialog.
inline const QString LoginCaption = QStringLiteral("Norvane Login");
// The mnemonics here select the name and password fields of the login dialog.
inline const QString EnterUserName = QStringLiteral("Enter &User Name:");
inline const QString EnterPassword = QStringLiteral("Enter &Password:");
inline const QString OkCaption = QStringLiteral("OK");
inline const QString CancelCaption = QStringLiteral("Cancel");
// Shown when a login attempt fails.
inline const QString InvalidLogin = QStringLiteral("Invalid Login");

} // namespace nv::texts
