/*
 * Runs the users window: a fixed-font list built from m_dir's users, with OK, Cancel, Add, Edit
 * and Delete buttons and File and Edit menu actions wired to the same handlers. Each handler
 * changes m_dir directly and then refreshes the list. It refreshes the whole list through
 * fillList, or after an edit only the one row, so list rows stay equal to UsersArr indices. One
 * user dialog is made on first need and reused for adding and editing, reset by setValues before
 * each showing. OK saves through EditUsersSaveUsers and accepts; Cancel rejects without saving.
 */
#include "admin/edit_users_form.h"

#include "admin/admin_texts.h"
#include "admin/edit_users.h"
#include "admin/new_user_dialog.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/qt_window_geometry.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace nv {

namespace texts = admin_texts;

TEditUsersForm::TEditUsersForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_dir(dir)
{
    setObjectName(QStringLiteral("EditUsersForm"));
    setWindowTitle(texts::UsersCaption);

    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    m_menuBar->setNativeMenuBar(false);
    QMenu *file = m_menuBar->addMenu(texts::FileMenu);
    file->setObjectName(QStringLiteral("File1"));
    Ok1 = menuItem(file, "Ok1", texts::OkItem);
    Cancel1 = menuItem(file, "Cancel1", texts::CancelItem);
    QMenu *edit = m_menuBar->addMenu(texts::EditMenu);
    edit->setObjectName(QStringLiteral("Edit1"));
    Add1 = menuItem(edit, "Add1", texts::AddCaption);
    Delete1 = menuItem(edit, "Delete1", texts::DeleteCaption);

    UserListBox = new QListWidget(this);
    UserListBox->setObjectName(QStringLiteral("UserListBox"));
    UserListBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); // the columns line up
    // The minimum width fits kUserLineWidth + 3 of the widest letter in the fixed font, plus 24
    // pixels, so a full list line shows without horizontal scrolling.
    const int lineWidth = UserListBox->fontMetrics().horizontalAdvance(QString(kUserLineWidth + 3, QLatin1Char('M')));
    UserListBox->setMinimumSize(lineWidth + 24, 120);

    OKBtn = pushButton(this, "OKBtn", texts::OkCaption);
    OKBtn->setDefault(true);
    CancelBtn = pushButton(this, "CancelBtn", texts::CancelCaption);
    AddBtn = pushButton(this, "AddBtn", texts::AddCaption);
    EditBtn = pushButton(this, "EditBtn", texts::EditCaption);
    DeleteBtn = pushButton(this, "DeleteBtn", texts::DeleteCaption);

    auto *grid = new QGridLayout(this);
    grid->setMenuBar(m_menuBar);
    // The list spans rows 0 to 6. Row 2 is a 12-pixel gap between OK/Cancel and the edit buttons.
    // The stretch on row 6 and column 0 keeps the buttons at the top and gives spare room to the
    // list.
    grid->addWidget(UserListBox, 0, 0, 7, 1);
    grid->addWidget(OKBtn, 0, 1);
    grid->addWidget(CancelBtn, 1, 1);
    grid->setRowMinimumHeight(2, 12);
    grid->addWidget(AddBtn, 3, 1);
    grid->addWidget(EditBtn, 4, 1);
    grid->addWidget(DeleteBtn, 5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);

    setTabOrder(UserListBox, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, AddBtn);
    setTabOrder(AddBtn, EditBtn);
    setTabOrder(EditBtn, DeleteBtn);

    // A double click edits the current row, as EditBtn does; the Edit menu has no action for
    // editing.
    connect(UserListBox, &QListWidget::itemDoubleClicked, this, &TEditUsersForm::EditSelectedUser);
    connect(OKBtn, &QPushButton::clicked, this, &TEditUsersForm::OKBtnClick);
    connect(Ok1, &QAction::triggered, this, &TEditUsersForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc too
    connect(Cancel1, &QAction::triggered, this, &QDialog::reject);
    connect(AddBtn, &QPushButton::clicked, this, &TEditUsersForm::AddUser);
    connect(Add1, &QAction::triggered, this, &TEditUsersForm::AddUser);
    connect(EditBtn, &QPushButton::clicked, this, &TEditUsersForm::EditSelectedUser);
    connect(DeleteBtn, &QPushButton::clicked, this, &TEditUsersForm::DeleteSelectedUser);
    connect(Delete1, &QAction::triggered, this, &TEditUsersForm::DeleteSelectedUser);

    addHelpKey(this, ws.ui, help::Users);
    letButtonsTakeMnemonics(this);
    m_geometry = new StoredGeometry(ws, this, QStringLiteral("frmUsers"));
}

int TEditUsersForm::execute()
{
    FormShow();
    return m_ws.ui.showModal(this);
}

TNewUserForm *TEditUsersForm::newUserDialog()
{
    // Made on the first call as a child of this form, so it lives as long as the form; every later
    // call returns that same dialog.
    if (!m_newUser)
        m_newUser = new TNewUserForm(m_ws.ui, this);
    return m_newUser;
}

void TEditUsersForm::FormShow() { fillList(0); }

void TEditUsersForm::fillList(int select)
{
    // Rebuilds every line from m_dir; a select outside 0..count-1, such as -1, leaves no row
    // chosen.
    UserListBox->clear();
    UserListBox->addItems(FillUsersListBox(m_dir));
    if (select >= 0 && select < UserListBox->count())
        UserListBox->setCurrentRow(select);
    UserListBox->setFocus();
}

void TEditUsersForm::AddUser()
{
    // Reset to the defaults each time, so nothing from an earlier add or edit carries over; Cancel
    // leaves m_dir untouched.
    TNewUserForm *dlg = newUserDialog();
    dlg->setValues(NewUserDefaults());
    if (m_ws.ui.showModal(dlg) != QDialog::Accepted) {
        UserListBox->setFocus();
        return;
    }
    // Qualified so the free function runs, not this member of the same name; a negative result
    // leaves the list as it was.
    const int at = nv::AddUser(m_dir, dlg->values());
    if (at >= 0)
        fillList(at);
    UserListBox->setFocus();
}

void TEditUsersForm::EditSelectedUser()
{
    // A row with no matching user, or no current row at all (-1), does nothing.
    const int row = UserListBox->currentRow();
    if (row < 0 || size_t(row) >= m_dir.UsersArr.size())
        return;
    TNewUserForm *dlg = newUserDialog();
    dlg->setValues(UserDialogValues(m_dir.UsersArr[size_t(row)]));
    if (m_ws.ui.showModal(dlg) == QDialog::Accepted && EditUser(m_dir, row, dlg->values())) {
        // Only the edited row is redrawn, and only when the dialog was accepted and EditUser
        // returned true.
        UserListBox->item(row)->setText(UserListLine(m_dir.UsersArr[size_t(row)]));
        UserListBox->setCurrentRow(row);
    }
    UserListBox->setFocus();
}

void TEditUsersForm::DeleteSelectedUser()
{
    const int row = UserListBox->currentRow();
    if (row < 0 || size_t(row) >= m_dir.UsersArr.size())
        return;
    // DeleteUser's result becomes the row chosen after the refill; a result outside the new list
    // leaves no row chosen.
    fillList(DeleteUser(m_dir, row));
}

void TEditUsersForm::OKBtnClick()
{
    EditUsersSaveUsers(m_ws, m_dir); // a failure is reported; the window closes anyway
    accept();
}

} // namespace nv
