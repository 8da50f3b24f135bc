#pragma once
// TEditUsersForm, "Edit Users": every user with its privilege level; adds,
// edits and deletes users through the "New User" dialog. The list is
// edited in place and written to the users file only on OK; the main window
// loads the file again after the window, so Cancel drops every change.
// Made once and reused; the list is filled afresh at every showing.
#include <QDialog>

class QAction;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace nv {

class Workstation;
class StoredGeometry;
class TNewUserForm;
struct UsersAndGroups;

class TEditUsersForm : public QDialog {
    Q_OBJECT
public:
    TEditUsersForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent = nullptr);

    // FormShow, then the window shown modally; its result.
    int execute();

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void AddUser();
    void EditSelectedUser();
    void DeleteSelectedUser();
    void OKBtnClick();

    TNewUserForm *newUserDialog();

private:
    void fillList(int select);

    Workstation &m_ws;
    UsersAndGroups &m_dir;
    TNewUserForm *m_newUser = nullptr;

    QMenuBar *m_menuBar = nullptr;
    QListWidget *UserListBox = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *AddBtn = nullptr, *EditBtn = nullptr, *DeleteBtn = nullptr;
    QAction *Ok1 = nullptr, *Cancel1 = nullptr, *Add1 = nullptr, *Delete1 = nullptr;
    StoredGeometry *m_geometry = nullptr;
};

} // namespace nv
