/*
 * Makes a named line edit that hides its input behind the style sheet's password character and
 * holds at most kNewUserFieldMax characters.
 */
#include "admin/qt_password_edit.h"

#include "admin/edit_users.h"

#include <QLineEdit>

namespace nv {

QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    e->setMaxLength(kNewUserFieldMax);
    return e;
}

} // namespace nv
