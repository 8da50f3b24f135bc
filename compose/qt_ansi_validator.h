#pragma once
// A field whose text goes into the files as it stands (a caller, a number,
// a subject) refuses, where it is typed or pasted, what Windows-1252 cannot
// hold, and says which characters it refused beside the field.
#include <QValidator>

class QLineEdit;

namespace nv {

class AnsiValidator : public QValidator {
    Q_OBJECT
public:
    explicit AnsiValidator(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &pos) const override;

    // The characters of the last input refused.
    QString refused() const { return m_refused; }

private:
    mutable QString m_refused;
};

// Puts the validator on field; a refusal shows its message at the field.
void refuseOutsideWindows1252(QLineEdit *field);

} // namespace nv
