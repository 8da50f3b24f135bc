#pragma once
// The window the program lives in: whose messages these are, the folder
// list, the messages of the chosen folder, and the commands.
#include "platform/help_contexts.h"
#include "platform/poll_timer.h"
#include "mainwin/poll.h"
#include "store/folders.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace nv {

class Workstation;
class TAboutBox;
class TCreateMsgForm;
class TEditGroupsForm;
class TEditSettingsForm;
class TEditUsersForm;
class TFoldersForm;
class TLoginDlg;
class MsgGrid;
struct TMsgInfoRec;
class TNewMsgsForm;
class TPhoneMsgForm;
class TReadMsgForm;
class TfrmCreateMsgMulti;
struct SpellContext;
struct UsersAndGroups;
namespace read_msg {
struct ReplyRequest;
}

class TNvMainForm : public QMainWindow {
    Q_OBJECT
public:
    TNvMainForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent = nullptr);
    ~TNvMainForm() override;

    // The folder on display.
    const FolderMsgs &shownFolder() const { return m_shown; }

    // The start-up of the first show (RunStartUp), and what the window makes
    // of it; public so tests can run it without a window system event.
    void runStartUp();
    bool startUpAbandoned() const;
    bool isClosing() const { return m_closing; }

    // Commands
    void CreateMsg();
    void CreateMultiMsg();
    void PhoneMsg();
    // Reply, Reply All and the quick replies of the read window.
    void replyToMsg(const read_msg::ReplyRequest &reply);
    // LoginUser with the login dialog, at start-up and for the settings
    // window's switch of user; after a sign-in through the dialog the
    // caption and the privilege rule are the new user's.
    bool loginUser(int userIdx);
    void ConfirmExit();
    // The privilege rule applied to the commands: after start-up and after
    // every login.
    void SetPrivileges();
    void showAbout();
    void showHelp();
    void minimizeApp();

    // Polling
    void SetTimers();
    bool CheckForMsgs(bool forced); // true when the Message Inbox was shown
    void Timer1Timer();
    void Timer2Timer();
    void getMessages();             // "&Inbox" and "&Get"
    void openMessageInbox();
    // Where the Message Inbox window plugs in.
    void setMessageInboxOpener(std::function<void()> open) { m_openInbox = std::move(open); }
    // Told after every poll whether the window was minimized or hidden as
    // the poll began (the tray icon's count and notification).
    void setAfterPoll(std::function<void(bool windowAway)> after) { m_afterPoll = std::move(after); }

    // The folder view: RefreshFolders and show the list and the messages.
    void refreshFolders();
    void showFolders(const FolderRefresh &r);
    void showFolderMsgs(const FolderLoadResult &r);
    void folderListClicked();
    void delMsgBtnClick();
    // msgSaved: the read window saved the message into another folder, so
    // it leaves this one without a Deleted copy.
    void DeleteCurrentMsg(bool msgSaved);
    void ReadCurrentMsg();
    TReadMsgForm *readWindow();
    // The windows, made on first use and kept.
    TCreateMsgForm *createWindow();
    TfrmCreateMsgMulti *multiWindow();
    TPhoneMsgForm *phoneWindow();
    TLoginDlg *loginDialog();
    SpellContext &spellContext();

    // The Setup and Import commands, each in the frame of a command that
    // opens a window: the poll stands still while it is open.
    void EditUsers();
    void EditGroups();
    void EditSettings();
    void EditFolders();
    void ImportFolderCmd();
    // The windows, made on first use and kept.
    TFoldersForm *foldersWindow();
    TEditSettingsForm *settingsWindow();
    TEditUsersForm *usersWindow();
    TEditGroupsForm *groupsWindow();
    // The file chooser of "&Import Folder": the export file chosen in the
    // directory given, or "" when none was.
    void setExportFileChooser(std::function<QString(const QString &dir)> choose)
    {
        m_chooseExportFile = std::move(choose);
    }

    // The layout rules of a resize, from the window's outer size as the
    // older desktop counts it (title bar and borders included).
    void applyResizeRules();
    QSize outerSize() const;
    void resizeOuter(int width, int height);

    // Frame allowance the older desktop counted into Width and Height.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 31;
    static constexpr int kHelpContext = help::MainWindow;

    PollTimer *Timer1 = nullptr;
    PollTimer *Timer2 = nullptr;

    // The smallest window (outer width; client height below the menu bar)
    // at which every control is visible.
    static constexpr int kMinWidth = 400;
    static constexpr int kMinClientHeight = 272;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildControls();
    void buildMenus();
    void endProgram();
    void focusMinimize();
    // The frame of every command that opens a window: the poll timer
    // stopped, the window shown, then (with refresh) the folders read
    // again, the timer started and the focus on MinimizeBtn.
    void runCommand(const std::function<void()> &show, bool refresh = true);
    void showAboutBox();
    void offerImports(const QStringList &exportFiles);
    // The windows as start-up opens them too, without the frame.
    bool showSettingsWindow();
    void showUsersWindow();
    // Deletes the message listed as listed, found again by its files.
    void deleteListed(const TMsgInfoRec &listed, bool msgSaved);

    Workstation &m_ws;
    UsersAndGroups &m_dir;
    FolderMsgs m_shown;
    QueueWatch m_watch; // what the last listing of the queue found
    // The previews of the rows shown so far, by text file name: a folder is
    // loaded without them and each is read when its row first shows.
    QHash<QString, QString> m_previews;
    bool m_quit = false; // QuitFlag: start-up was abandoned
    bool m_started = false;
    bool m_resizeEnabled = false;
    bool m_closing = false;
    bool m_exitConfirmed = false;
    bool m_fillingFolders = false;
    QSize m_sizeOfStoredWidths; // the window's size while the stored column widths stand
    int m_keepRow = 0;          // the row to select when the selected message is gone

    QLabel *Label1 = nullptr;
    QLineEdit *YourNameFld = nullptr;
    QToolButton *CreateBtn = nullptr;
    QToolButton *PhoneMsgBtn = nullptr;
    QToolButton *GetBtn = nullptr;
    QToolButton *MinimizeBtn = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *FolderList = nullptr;
    QLabel *Label3 = nullptr;
    MsgGrid *gridList = nullptr;
    QPushButton *ReadMsgBtn = nullptr;
    QPushButton *DelMsgBtn = nullptr;
    QLabel *VersionFld = nullptr;

    QAction *Minimize1 = nullptr, *Exit1 = nullptr;
    QAction *Create1 = nullptr, *Get1 = nullptr, *ExportFolder1 = nullptr, *ImportFolder1 = nullptr;
    QAction *Users1 = nullptr, *Groups1 = nullptr, *Settings1 = nullptr, *Folders1 = nullptr;
    QAction *Help2 = nullptr, *About1 = nullptr;

    TAboutBox *m_about = nullptr;
    TNewMsgsForm *m_inbox = nullptr;
    TReadMsgForm *m_read = nullptr;
    TCreateMsgForm *m_create = nullptr;
    TfrmCreateMsgMulti *m_multi = nullptr;
    TPhoneMsgForm *m_phone = nullptr;
    TLoginDlg *m_loginDlg = nullptr;
    std::unique_ptr<SpellContext> m_spell;
    TFoldersForm *m_folders = nullptr;
    TEditSettingsForm *m_settings = nullptr;
    TEditUsersForm *m_users = nullptr;
    TEditGroupsForm *m_groups = nullptr;
    std::function<void()> m_openInbox;
    std::function<void(bool windowAway)> m_afterPoll;
    std::function<QString(const QString &dir)> m_chooseExportFile;
    bool m_offeringImports = false;
};

} // namespace nv
