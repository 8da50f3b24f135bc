/*
 * Builds the "Message Folders" dialog and runs its picking session. pickFolder calls FormShow,
 * which lists the folders through ScanPickFolders into m_names and fills the list widget. It then
 * shows the window modally and returns m_folderName only when the dialog is accepted. The add and
 * delete handlers pass m_names to nv::AddFolder and nv::DeleteFolder, which do the file work and
 * report errors, and then bring the widget in line. List rows and m_names share indexes, so each
 * handler checks a row against m_names before reading it.
 */
#include "folders/folders_form.h"

#include "folders/folders_texts.h"
#include "folders/new_folder_dialog.h"
#include "folders/pick_folders.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/qt_window_geometry.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QAction>
#include <QGridLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace texts = folders_texts;

TFoldersForm::TFoldersForm(Workstation &ws, QWidget *parent) : QDialog(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("FoldersForm"));
    setWindowTitle(texts::FoldersCaption);

    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menu inside the window rather than on a system-wide menu bar.
    m_menuBar->setNativeMenuBar(false);
    QMenu *file = m_menuBar->addMenu(texts::FileMenu);
    file->setObjectName(QStringLiteral("File1"));
    Ok1 = file->addAction(texts::OkItem);
    Ok1->setObjectName(QStringLiteral("Ok1"));
    Cancel1 = file->addAction(texts::CancelItem);
    Cancel1->setObjectName(QStringLiteral("Cancel1"));
    QMenu *edit = m_menuBar->addMenu(texts::EditMenu);
    edit->setObjectName(QStringLiteral("Edit1"));
    Add1 = edit->addAction(texts::AddCaption);
    Add1->setObjectName(QStringLiteral("Add1"));
    Delete1 = edit->addAction(texts::DeleteCaption);
    Delete1->setObjectName(QStringLiteral("Delete1"));

    FoldersList = new QListWidget(this);
    FoldersList->setObjectName(QStringLiteral("FoldersList"));
    FoldersList->setMinimumSize(120, 96);
    OKBtn = pushButton(this, "OKBtn", texts::OkCaption);
    OKBtn->setDefault(true); // Enter chooses, in the list too
    CancelBtn = pushButton(this, "CancelBtn", texts::CancelCaption);
    AddBtn = pushButton(this, "AddBtn", texts::AddCaption);
    DeleteBtn = pushButton(this, "DeleteBtn", texts::DeleteCaption);

    auto *grid = new QGridLayout(this);
    grid->setMenuBar(m_menuBar);
    grid->addWidget(FoldersList, 0, 0, 6, 1);
    grid->addWidget(OKBtn, 0, 1);
    grid->addWidget(CancelBtn, 1, 1);
    // An empty row separates OK and Cancel from Add and Delete.
    grid->setRowMinimumHeight(2, 12);
    grid->addWidget(AddBtn, 3, 1);
    grid->addWidget(DeleteBtn, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);

    setTabOrder(FoldersList, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, AddBtn);
    setTabOrder(AddBtn, DeleteBtn);

    // setCurrentRow in fillList and in the add handler also fires this, so m_folderName follows
    // every selection, programmatic ones included; the bounds check skips row -1 after clear.
    connect(FoldersList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_names.size())
            m_folderName = m_names.at(row);
    });
    connect(FoldersList, &QListWidget::itemDoubleClicked, this, &TFoldersForm::FoldersListDblClick);
    connect(OKBtn, &QPushButton::clicked, this, &TFoldersForm::OKBtnClick);
    connect(Ok1, &QAction::triggered, this, &TFoldersForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc too
    connect(Cancel1, &QAction::triggered, this, &QDialog::reject);
    connect(AddBtn, &QPushButton::clicked, this, &TFoldersForm::AddFolder);
    connect(Add1, &QAction::triggered, this, &TFoldersForm::AddFolder);
    connect(DeleteBtn, &QPushButton::clicked, this, &TFoldersForm::DeleteFolder);
    connect(Delete1, &QAction::triggered, this, &TFoldersForm::DeleteFolder);

    addHelpKey(this, ws.ui, help::Folders);
    letButtonsTakeMnemonics(this);
    m_geometry = new StoredGeometry(ws, this, QStringLiteral("frmFolders"));
}

std::optional<QString> TFoldersForm::pickFolder(const QString &preset)
{
    FormShow(preset);
    if (m_ws.ui.showModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_folderName;
}

void TFoldersForm::FormShow(const QString &preset)
{
    m_names = ScanPickFolders(m_ws);
    m_folderName = preset;
    // A preset not in the list gives -1, so the first row is selected; when any folder is listed,
    // currentRowChanged then replaces the preset in m_folderName.
    const int at = int(m_names.indexOf(preset));
    fillList(at >= 0 ? at : 0);
}

void TFoldersForm::fillList(int select)
{
    FoldersList->clear();
    FoldersList->addItems(m_names);
    if (!m_names.isEmpty())
        FoldersList->setCurrentRow(std::clamp(select, 0, int(m_names.size()) - 1));
    FoldersList->setFocus();
}

void TFoldersForm::AddFolder()
{
    TNewFolderForm dlg(m_ws, this);
    // Cancel passes an empty name, leaving nv::AddFolder to decide the outcome.
    const QString typed = m_ws.ui.showModal(&dlg) == QDialog::Accepted ? dlg.folderName() : QString();
    const AddFolderResult r = nv::AddFolder(m_ws, m_names, typed);
    switch (r.status) {
    case AddFolderResult::Status::Added:
    // Unwritten still lists and chooses the name, as Added does.
    case AddFolderResult::Status::Unwritten:
        FoldersList->addItem(r.name); // at the end, not re-sorted
        FoldersList->setCurrentRow(FoldersList->count() - 1);
        m_folderName = r.name;
        break;
    case AddFolderResult::Status::Nothing:
        // With no folder added, the selection moves to the last row, the same as after an add.
        if (FoldersList->count() > 0)
            FoldersList->setCurrentRow(FoldersList->count() - 1);
        break;
    case AddFolderResult::Status::Refused:
        break;
    }
    FoldersList->setFocus();
}

void TFoldersForm::DeleteFolder()
{
    const int row = FoldersList->currentRow();
    // With no row selected, the empty name goes to nv::DeleteFolder; a false return only gives
    // focus back.
    const QString name = row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
    if (!nv::DeleteFolder(m_ws, m_names, name)) {
        FoldersList->setFocus();
        return;
    }
    // The folder is gone: it is no longer the one to hand back.
    if (m_folderName == name)
        m_folderName.clear();
    // Refilling reselects the same row, clamped, which sets m_folderName again to whichever folder
    // now sits there.
    fillList(row);
}

void TFoldersForm::OKBtnClick() { accept(); }

void TFoldersForm::FoldersListDblClick()
{
    const int row = FoldersList->currentRow();
    // The row is read again rather than taken from the clicked item, and the dialog accepts even
    // without one, keeping the earlier choice.
    if (row >= 0 && row < m_names.size())
        m_folderName = m_names.at(row);
    accept();
}

} // namespace nv
