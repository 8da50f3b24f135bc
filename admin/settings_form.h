#pragma once
// TEditSettingsForm, "Edit Settings": the signed-in user's directories, poll
// interval, notification and folder options; switching to another user
// through the login, adding a user, emptying the Outbox, and saving or
// loading the default settings. Made once and reused; every showing fills
// the controls afresh. The window shows what the routines of
// admin/settings.h decide.
#include "admin/settings.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace nv {

class Workstation;
class TNewUserForm;
struct UsersAndGroups;

class TEditSettingsForm : public QDialog {
    Q_OBJECT
public:
    TEditSettingsForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent = nullptr);

    // FormShow, then the window shown modally; its result (accepted after
    // OK or Save, which saved the settings).
    int execute();

    // The login that switching user runs; without one only users who need
    // no password can be switched to.
    void setLoginUser(LoginHook login) { m_login = std::move(login); }
    // The directory picker of the Browse buttons: the directory chosen from
    // start, or "" when none was.
    using DirectoryChooser = std::function<QString(const QString &start)>;
    void setDirectoryChooser(DirectoryChooser choose) { m_chooseDirectory = std::move(choose); }

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void UserListChange(int index);
    void NetworkDirFieldExit();
    void BrowseNetBtnClick();
    void BrowseLocalBtnClick();
    void TestSoundBtnClick();
    void ClearOutboxBtnClick();
    void AddUserBtnClick();
    void SaveBtnClick();       // "&OK" and "&Save"
    void SaveasDefaultClick(); // "Save as &Default"
    void LoadDefaultSettingsClick();

    bool UsersChanged() const { return m_usersChanged; }
    TNewUserForm *newUserDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildControls();
    void buildMenus();
    void showView(const SettingsView &v);
    void showUsers(const SettingsUserList &users);
    void updateAddUser();
    void saveAndExit(bool toDefaults);
    QString chooseDirectory(const QString &start);

    Workstation &m_ws;
    UsersAndGroups &m_dir;
    LoginHook m_login;
    DirectoryChooser m_chooseDirectory;
    bool m_usersChanged = false;
    TNewUserForm *m_newUser = nullptr;

    QMenuBar *m_menuBar = nullptr;
    QComboBox *UserList = nullptr;
    QPushButton *AddUserBtn = nullptr;
    QLineEdit *NetworkDirField = nullptr;
    QPushButton *BrowseNetBtn = nullptr;
    QLineEdit *LocalDirField = nullptr;
    QPushButton *BrowseLocalBtn = nullptr;
    QLineEdit *MsgFreqField = nullptr;
    QCheckBox *AutoPopUpCBox = nullptr;
    QCheckBox *BeepOnNewCBox = nullptr;
    QComboBox *SoundList = nullptr;
    QPushButton *TestSoundBtn = nullptr;
    QCheckBox *OutboxCBox = nullptr;
    QPushButton *ClearOutboxBtn = nullptr;
    QCheckBox *DeletedCBox = nullptr;
    QCheckBox *InboxCBox = nullptr;
    QCheckBox *StartMinimizedCBox = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *ExitBtn = nullptr;
    QAction *SaveasDefault1 = nullptr, *LoadDefaultSettings1 = nullptr, *Save1 = nullptr, *Exit1 = nullptr;
};

} // namespace nv
