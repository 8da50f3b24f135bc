#pragma once
// TNewUserForm, "New User": a user's name, password (twice), whether the
// password is asked for at login, and privilege level. Used by the users
// window to add and edit users and by the settings window's "Add User".
// Made once by each window that uses it and kept.
#include "admin/edit_users.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace nv {

class Ui;

class TNewUserForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewUserForm(Ui &ui, QWidget *parent = nullptr);

    void setValues(const NewUserValues &v);
    NewUserValues values() const;

    // OK: closes unless CheckNewUser finds a problem, which it shows.
    void OKBtnClick();

    QLineEdit *editUserName = nullptr;
    QLineEdit *PasswordFld1 = nullptr;
    QLineEdit *PasswordFld2 = nullptr;
    QCheckBox *chkUsePassword = nullptr;
    QComboBox *PrivilegeBox = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Ui &m_ui;
};

} // namespace nv
