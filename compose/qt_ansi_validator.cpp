/*
 * Puts a validator on a line edit that refuses any edit leaving characters outside Windows-1252,
 * and shows a tooltip below the field naming the refused characters. validate records them for the
 * inputRejected handler.
 */
#include "compose/qt_ansi_validator.h"

#include "compose/compose_texts.h"
#include "compose/send_checks.h"
#include "platform/codec.h"

#include <QLineEdit>
#include <QToolTip>

namespace nv {

QValidator::State AnsiValidator::validate(QString &input, int &) const
{
    const QString outside = charsOutsideWindows1252(input);
    if (outside.isEmpty())
        return Acceptable;
    // mutable because validate is const; it keeps only the latest refusal.
    m_refused = outside;
    return Invalid;
}

void refuseOutsideWindows1252(QLineEdit *field)
{
    auto *v = new AnsiValidator(field);
    field->setValidator(v);
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, v] {
        const QString msg = compose_texts::FieldCharsRefused + quotedChars(v->refused());
        field->setToolTip(msg);
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), msg, field);
    });
    // The user's next accepted edit clears the message.
    QObject::connect(field, &QLineEdit::textEdited, field, [field] { field->setToolTip(QString()); });
}

} // namespace nv
