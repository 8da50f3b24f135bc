/*
 * Builds the modal "Enter Admin Password" dialog and installs it as the workstation's way of
 * asking for that password. The dialog shows two password fields and closes with OK only when both
 * hold exactly the same text. installAdminPasswordDialog stores a lambda in ws.enterAdminPassword.
 * Each call of that lambda builds a fresh dialog on the stack, shows it through ws.ui.showModal
 * and, on acceptance, writes the first field's text into the caller's string.
 */
#include "admin/admin_password_dialog.h"

#include "admin/admin_texts.h"
#include "admin/qt_password_edit.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

TfrmAdminPassword::TfrmAdminPassword(Ui &ui, QWidget *parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmAdminPassword"));
    setWindowTitle(QStringLiteral("Enter Admin Password"));
    // A dialog border: fixed size, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modal, so the rest of the application waits until the user answers or cancels.
    setModal(true);

    auto *top = new QVBoxLayout(this);
    top->addWidget(namedLabel(this, "Label1", QStringLiteral("Please enter a password")));
    top->addWidget(namedLabel(this, "Label2", QStringLiteral("for \"Admin\" user:")));

    auto *grid = new QGridLayout;
    PasswordFld1 = passwordEdit(this, QStringLiteral("PasswordFld1"));
    PasswordFld2 = passwordEdit(this, QStringLiteral("PasswordFld2"));
    auto *l3 = namedLabel(this, "Label3", admin_texts::PasswordLabel);
    auto *l4 = namedLabel(this, "Label4", admin_texts::ReenterPasswordLabel);
    l3->setBuddy(PasswordFld1);
    l4->setBuddy(PasswordFld2);
    grid->addWidget(l3, 0, 0);
    grid->addWidget(PasswordFld1, 1, 0);
    grid->addWidget(l4, 2, 0);
    grid->addWidget(PasswordFld2, 3, 0);
    grid->addWidget(namedLabel(this, "Label5", admin_texts::PrivilegeLabel), 0, 1);
    grid->addWidget(namedLabel(this, "Label6", admin_texts::PrivilegeAdmin), 1, 1);
    top->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(admin_texts::DialogOk, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Default button: Enter in either password field presses OK and runs the match check.
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnCancel = new QPushButton(admin_texts::DialogCancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel never becomes the default when it has the focus, so Enter keeps meaning OK.
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    top->addLayout(buttons);
    // The dialog takes the layout's preferred size and cannot be resized, which matches the
    // fixed-size window flag.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAdminPassword::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects too

    addHelpKey(this, ui, help::AdminPassword);
    // Typing starts in the first field.
    PasswordFld1->setFocus();
}

// Reads the first field only: after acceptance both fields are equal, so either would give the
// same text.
QString TfrmAdminPassword::password() const { return PasswordFld1->text(); }

// A mismatch keeps the dialog open with both fields' text unchanged, and the focus returns to the
// first field for another try.
void TfrmAdminPassword::btnOKClick()
{
    // Compared exactly: passwords are case sensitive.
    if (PasswordFld1->text() != PasswordFld2->text()) {
        m_ui.error(admin_texts::PasswordsDoNotMatch);
        PasswordFld1->setFocus();
        return;
    }
    // Ends showModal with QDialog::Accepted; the caller then reads password().
    accept();
}

void installAdminPasswordDialog(Workstation &ws, QWidget *parent)
{
    // QPointer becomes null if the parent widget is destroyed, so a later call then shows the
    // dialog without a parent.
    QPointer<QWidget> owner(parent);
    ws.enterAdminPassword = [&ws, owner](QString &password) {
        // Made anew on each call and destroyed when the lambda returns, so both fields start empty
        // every time.
        TfrmAdminPassword dlg(ws.ui, owner.data());
        // Cancel, Escape and the close box all return false and leave the caller's string
        // untouched.
        if (ws.ui.showModal(&dlg) != QDialog::Accepted)
            return false;
        password = dlg.password();
        return true;
    };
}

} // namespace nv
