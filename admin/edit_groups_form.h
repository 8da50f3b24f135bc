#pragma once
// TEditGroupsForm, "Edit Groups": the groups, each change written to its
// member file at once through the "Add/Edit Group" dialog; closing undoes
// nothing. Made once and reused; the list is filled from GroupsArr at every
// showing, so line i always describes entry i, also after another window
// loaded the groups again.
#include <QDialog>

class QAction;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace nv {

class Workstation;
class StoredGeometry;
class TNewGroupForm;
struct UsersAndGroups;

class TEditGroupsForm : public QDialog {
    Q_OBJECT
public:
    TEditGroupsForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent = nullptr);

    // FormShow, then the window shown modally; its result.
    int execute();

    // ---- handlers, public so tests drive them as the user would
    void FormShow();
    void AddGroup();
    void EditSelectedGroup();
    void DeleteSelectedGroup();

    TNewGroupForm *groupDialog();

private:
    void fillList(int select);

    Workstation &m_ws;
    UsersAndGroups &m_dir;
    TNewGroupForm *m_dialog = nullptr;

    QMenuBar *m_menuBar = nullptr;
    QListWidget *GroupsListBox = nullptr;
    QPushButton *OKBtn = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QAction *Ok1 = nullptr, *Cancel1 = nullptr, *Add1 = nullptr, *Delete1 = nullptr;
    StoredGeometry *m_geometry = nullptr;
};

} // namespace nv
