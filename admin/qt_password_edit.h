#pragma once
// The password fields of the administration dialogs: "*" for every
// character, at most 15 characters typed.
#include <QString>

class QLineEdit;
class QWidget;

namespace nv {

QLineEdit *passwordEdit(QWidget *parent, const QString &name);

} // namespace nv
