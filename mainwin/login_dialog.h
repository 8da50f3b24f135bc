#pragma once
// TLoginDlg: asks for a user name and a password. Made on first use and
// reused; LoginUser drives it through ask().
#include "mainwin/login.h"
#include "platform/help_contexts.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nv {

class Ui;

class TLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLoginDlg(Ui &ui, QWidget *parent = nullptr);

    // Fills the list, chooses row selected (none for -1), empties the
    // password and shows the dialog modally; nothing after Cancel.
    std::optional<LoginAnswer> ask(const QStringList &names, int selected);

    void FormActivate();
    static constexpr int kHelpContext = help::Login;

protected:
    bool event(QEvent *e) override;

private:
    Ui &m_ui;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QComboBox *cboUserNameList = nullptr;
    QLineEdit *PasswordFld = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

} // namespace nv
