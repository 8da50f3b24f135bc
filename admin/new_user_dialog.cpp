/*
 * Shows one user's fields: name, password twice, whether the password is required, and one of
 * three privilege levels. setValues and values copy between the widgets and NewUserValues, with
 * the privilege being the combo's index. OK checks the current values with CheckNewUser and
 * accepts only when no message comes back. Otherwise it shows the message and focuses the named
 * field with its text selected.
 */
#include "admin/new_user_dialog.h"

#include "admin/admin_texts.h"
#include "admin/qt_password_edit.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace texts = admin_texts;

TNewUserForm::TNewUserForm(Ui &ui, QWidget *parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("NewUserForm"));
    setWindowTitle(texts::NewUserCaption);
    // Fixed size, with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    editUserName = new QLineEdit(this);
    editUserName->setObjectName(QStringLiteral("editUserName"));
    // The password fields get the same kNewUserFieldMax cap through passwordEdit.
    editUserName->setMaxLength(kNewUserFieldMax);
    PasswordFld1 = passwordEdit(this, QStringLiteral("PasswordFld1"));
    PasswordFld2 = passwordEdit(this, QStringLiteral("PasswordFld2"));
    chkUsePassword = new QCheckBox(texts::RequirePasswordCaption, this);
    chkUsePassword->setObjectName(QStringLiteral("chkUsePassword"));
    PrivilegeBox = new QComboBox(this);
    PrivilegeBox->setObjectName(QStringLiteral("PrivilegeBox"));
    // Items "0", "1" and "2" sit at indices 0, 1 and 2, so the index read by values() is the level
    // itself.
    PrivilegeBox->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(this, "Label1", texts::NewUserNameLabel, editUserName), 0, 0);
    grid->addWidget(editUserName, 1, 0);
    grid->addWidget(namedLabel(this, "Label2", texts::PasswordLabel, PasswordFld1), 2, 0);
    grid->addWidget(PasswordFld1, 3, 0);
    grid->addWidget(namedLabel(this, "Label3", texts::ReenterPasswordLabel, PasswordFld2), 4, 0);
    grid->addWidget(PasswordFld2, 5, 0);
    grid->addWidget(chkUsePassword, 6, 0);
    grid->addWidget(namedLabel(this, "Label4", texts::PrivilegeLabel, PrivilegeBox), 0, 1);
    grid->addWidget(PrivilegeBox, 1, 1, Qt::AlignLeft);
    // These three labels show the texts of the levels beside the combo.
    grid->addWidget(namedLabel(this, "Label5", texts::PrivilegeAdmin), 2, 1);
    grid->addWidget(namedLabel(this, "Label6", texts::PrivilegeStandard), 3, 1);
    grid->addWidget(namedLabel(this, "Label7", texts::PrivilegeReadOnly), 4, 1);
    grid->setColumnMinimumWidth(0, 180);
    grid->setHorizontalSpacing(24);

    OKBtn = new QPushButton(texts::DialogOk, this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(texts::DialogCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Cancel does not become the default button when it gets focus, so Enter keeps going to OK.
    CancelBtn->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(editUserName, PasswordFld1);
    setTabOrder(PasswordFld1, PasswordFld2);
    setTabOrder(PasswordFld2, chkUsePassword);
    setTabOrder(chkUsePassword, PrivilegeBox);
    setTabOrder(PrivilegeBox, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(OKBtn, &QPushButton::clicked, this, &TNewUserForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    addHelpKey(this, ui, help::NewUser);
}

// Sets every widget, so a reused dialog keeps nothing from its last use.
void TNewUserForm::setValues(const NewUserValues &v)
{
    editUserName->setText(v.name);
    PasswordFld1->setText(v.password1);
    PasswordFld2->setText(v.password2);
    chkUsePassword->setChecked(v.usePassword);
    PrivilegeBox->setCurrentIndex(v.privilege);
}

NewUserValues TNewUserForm::values() const
{
    NewUserValues v;
    v.name = editUserName->text();
    v.password1 = PasswordFld1->text();
    v.password2 = PasswordFld2->text();
    v.usePassword = chkUsePassword->isChecked();
    v.privilege = PrivilegeBox->currentIndex();
    return v;
}

void TNewUserForm::OKBtnClick()
{
    const NewUserProblem problem = CheckNewUser(values());
    if (problem.message.isEmpty()) {
        accept();
        return;
    }
    m_ui.error(problem.message);
    // Any problem not marked UserName sends focus to the first password field; the text is
    // selected so typing replaces it.
    QLineEdit *focus = problem.focus == NewUserProblem::Field::UserName ? editUserName : PasswordFld1;
    focus->setFocus();
    focus->selectAll();
}

void TNewUserForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The dialog is reused, so each showing starts again in the name field.
    editUserName->setFocus();
}

} // namespace nv
