/*
 * Builds the "New Folder" dialog: a single line edit with OK and Cancel. folderName gives the
 * typed text through NewFolderName. OK accepts only when NewFolderNameProblem finds nothing;
 * otherwise it shows the problem and reselects the text.
 */
#include "folders/new_folder_dialog.h"

#include "folders/folders_texts.h"
#include "folders/pick_folders.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace texts = folders_texts;

TNewFolderForm::TNewFolderForm(Workstation &ws, QWidget *parent) : QDialog(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("NewFolderForm"));
    setWindowTitle(texts::NewFolderCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *top = new QVBoxLayout(this);
    auto *label = new QLabel(texts::NewFolderLabel, this);
    label->setObjectName(QStringLiteral("Label1"));
    NewFolderFld = new QLineEdit(this);
    NewFolderFld->setObjectName(QStringLiteral("NewFolderFld"));
    NewFolderFld->setMaxLength(kNewFolderNameMax);
    label->setBuddy(NewFolderFld);
    top->addWidget(label);
    top->addWidget(NewFolderFld);

    auto *buttons = new QHBoxLayout;
    OKBtn = new QPushButton(texts::DialogOk, this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(texts::DialogCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Only OK is default, so Enter in the field presses OK, never Cancel.
    CancelBtn->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    top->addLayout(buttons);
    // The window takes its layout's size and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Upper case as it is typed, the cursor staying where it was.
    connect(NewFolderFld, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = NewFolderName(text);
        // Returning when nothing changed leaves the field untouched; setText does not emit
        // textEdited, so the rewrite does not call this handler again.
        if (upper == text)
            return;
        const int at = NewFolderFld->cursorPosition();
        NewFolderFld->setText(upper);
        // setText moves the cursor to the end, so the saved position is put back.
        NewFolderFld->setCursorPosition(at);
    });
    connect(OKBtn, &QPushButton::clicked, this, &TNewFolderForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    addHelpKey(this, ws.ui, help::NewFolder);
}

QString TNewFolderForm::folderName() const { return NewFolderName(NewFolderFld->text()); }

void TNewFolderForm::OKBtnClick()
{
    if (const QString problem = NewFolderNameProblem(m_ws, folderName()); !problem.isEmpty()) {
        m_ws.ui.error(problem);
        NewFolderFld->setFocus();
        // Selecting all lets the next keystroke replace the rejected name.
        NewFolderFld->selectAll();
        return;
    }
    accept();
}

void TNewFolderForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus is set after the base showEvent, so the field has it each time the dialog opens.
    NewFolderFld->setFocus();
}

} // namespace nv
