/*
 * The "Edit Settings" dialog: the menu and controls are built once, and every execute runs
 * FormShow, which clears the directory fields and fills every control from ShowSettings. Each user
 * action calls a routine of admin/settings.h (SwitchUser, NetworkDirFieldExit,
 * AddUserFromSettings, SaveAndExit) and shows what it returns: a SettingsView, a users list, or a
 * status with a field to focus. Leaving the network directory field is caught by the event filter,
 * which queues NetworkDirFieldExit; saving first takes a directory still pending, then gathers the
 * controls into a SettingsInput. m_usersChanged is set when a user is added and cleared by
 * FormShow or once the defaults are saved.
 */
#include "admin/settings_form.h"

#include "admin/admin_texts.h"
#include "admin/edit_users.h"
#include "admin/new_user_dialog.h"
#include "directory/users_and_groups.h"
#include "mainwin/settings.h"
#include "platform/help_contexts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace texts = admin_texts;

namespace {

// Both directory fields are capped at this many characters through setMaxLength, so longer typed
// or pasted text is cut.
constexpr int kDirFieldMax = 126;

// The older window's check boxes have their text on the left.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = named(new QCheckBox(caption, parent), name);
    // Qt::RightToLeft mirrors the check box so its caption sits left of the box; the options grid
    // then aligns each one with Qt::AlignLeft.
    c->setLayoutDirection(Qt::RightToLeft);
    return c;
}

} // namespace

TEditSettingsForm::TEditSettingsForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_dir(dir)
{
    setObjectName(QStringLiteral("EditSettingsForm"));
    setWindowTitle(texts::SettingsCaption);
    // A fixed single border.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The menus come first because buildControls hands m_menuBar to the top layout; built later,
    // setMenuBar would get a null pointer.
    buildMenus();
    buildControls();
    addHelpKey(this, ws.ui, help::Settings);
    letButtonsTakeMnemonics(this);
}

void TEditSettingsForm::buildMenus()
{
    m_menuBar = named(new QMenuBar(this), "MainMenu1");
    // Keeps the menu inside the dialog instead of letting the platform move it to a global menu
    // bar.
    m_menuBar->setNativeMenuBar(false);
    QMenu *file = named(m_menuBar->addMenu(texts::FileMenu), "File1");
    auto add = [file](const char *name, const QString &caption) { return menuItem(file, name, caption); };
    SaveasDefault1 = add("SaveasDefault1", texts::SaveAsDefaultItem);
    LoadDefaultSettings1 = add("LoadDefaultSettings1", texts::LoadDefaultItem);
    Save1 = add("Save1", texts::SaveItem);
    file->addSeparator();
    Exit1 = add("Exit1", texts::ExitItem);
    connect(SaveasDefault1, &QAction::triggered, this, &TEditSettingsForm::SaveasDefaultClick);
    connect(LoadDefaultSettings1, &QAction::triggered, this, &TEditSettingsForm::LoadDefaultSettingsClick);
    // The Save item and the OK button share one handler, saveAndExit(false).
    connect(Save1, &QAction::triggered, this, &TEditSettingsForm::SaveBtnClick);
    // Exit, like Cancel, only rejects; it does not go through saveAndExit.
    connect(Exit1, &QAction::triggered, this, &QDialog::reject);
}

void TEditSettingsForm::buildControls()
{
    UserList = named(new QComboBox(this), "UserList");
    UserList->setMinimumContentsLength(16);
    AddUserBtn = pushButton(this, "AddUserBtn", texts::AddUserCaption);
    NetworkDirField = named(new QLineEdit(this), "NetworkDirField");
    NetworkDirField->setMaxLength(kDirFieldMax);
    NetworkDirField->setMinimumWidth(320);
    // Lets eventFilter see this field's FocusOut, which is how a typed network directory gets
    // taken.
    NetworkDirField->installEventFilter(this);
    BrowseNetBtn = pushButton(this, "BrowseNetBtn", texts::BrowseCaption);
    LocalDirField = named(new QLineEdit(this), "LocalDirField");
    LocalDirField->setMaxLength(kDirFieldMax);
    BrowseLocalBtn = pushButton(this, "BrowseLocalBtn", texts::BrowseCaption);
    MsgFreqField = named(new QLineEdit(this), "MsgFreqField");
    MsgFreqField->setMaximumWidth(80);
    AutoPopUpCBox = checkBox(this, "AutoPopUpCBox", texts::AutoPopUpCaption);
    BeepOnNewCBox = checkBox(this, "BeepOnNewCBox", texts::BeepOnNewCaption);
    SoundList = named(new QComboBox(this), "SoundList");
    // The order here must match soundCode and soundIndex: entry i plays soundCode(i), and there
    // are kSoundCount entries (five).
    SoundList->addItems({texts::SoundDefault, texts::SoundAsterisk, texts::SoundExclamation, texts::SoundHand,
                         texts::SoundQuestion});
    TestSoundBtn = pushButton(this, "TestSoundBtn", texts::TestCaption);
    OutboxCBox = checkBox(this, "OutboxCBox", texts::OutboxCaption);
    ClearOutboxBtn = pushButton(this, "ClearOutboxBtn", texts::ClearOutboxCaption);
    DeletedCBox = checkBox(this, "DeletedCBox", texts::DeletedCaption);
    InboxCBox = checkBox(this, "InboxCBox", texts::InboxCaption);
    StartMinimizedCBox = checkBox(this, "StartMinimizedCBox", texts::StartMinimizedCaption);
    SaveBtn = pushButton(this, "SaveBtn", texts::OkCaption);
    // As the default button, OK is pressed by Enter in a line edit, so saving can happen while the
    // network directory field still has the focus.
    SaveBtn->setDefault(true);
    ExitBtn = pushButton(this, "ExitBtn", texts::CancelCaption);

    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(namedLabel(this, "Label1", texts::CurrentUserLabel, UserList), row, 0);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(UserList);
    userRow->addWidget(AddUserBtn);
    userRow->addStretch();
    grid->addLayout(userRow, row++, 1, 1, 2);
    grid->addWidget(namedLabel(this, "Label2", texts::NetworkDirLabel, NetworkDirField), row, 0);
    grid->addWidget(NetworkDirField, row, 1);
    grid->addWidget(BrowseNetBtn, row++, 2);
    grid->addWidget(namedLabel(this, "Label3", texts::LocalDirLabel, LocalDirField), row, 0);
    grid->addWidget(LocalDirField, row, 1);
    grid->addWidget(BrowseLocalBtn, row++, 2);
    grid->addWidget(namedLabel(this, "Label4", texts::MsgFreqLabel, MsgFreqField), row, 0);
    auto *freqRow = new QHBoxLayout;
    freqRow->addWidget(MsgFreqField);
    freqRow->addWidget(namedLabel(this, "Label5", texts::SecondsLabel));
    freqRow->addStretch();
    grid->addLayout(freqRow, row++, 1, 1, 2);
    // Row 4 stays empty, a gap of 8 pixels before the options grid.
    grid->setRowMinimumHeight(row++, 8);

    auto *options = new QGridLayout;
    options->addWidget(AutoPopUpCBox, 0, 0, Qt::AlignLeft);
    options->addWidget(BeepOnNewCBox, 1, 0, Qt::AlignLeft);
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(namedLabel(this, "Label6", texts::SoundLabel, SoundList));
    soundRow->addWidget(SoundList);
    soundRow->addWidget(TestSoundBtn);
    soundRow->addStretch();
    options->addLayout(soundRow, 1, 1);
    options->addWidget(OutboxCBox, 2, 0, Qt::AlignLeft);
    options->addWidget(ClearOutboxBtn, 2, 1, Qt::AlignLeft);
    options->addWidget(DeletedCBox, 3, 0, Qt::AlignLeft);
    options->addWidget(InboxCBox, 4, 0, Qt::AlignLeft);
    options->addWidget(StartMinimizedCBox, 5, 0, Qt::AlignLeft);
    options->setColumnStretch(1, 1);
    options->setHorizontalSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(ExitBtn);

    auto *top = new QVBoxLayout(this);
    top->setMenuBar(m_menuBar);
    top->addLayout(grid);
    top->addLayout(options);
    top->addSpacing(8);
    top->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized, matching the fixed border set
    // in the constructor.
    top->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget *> order = {UserList,     AddUserBtn,     NetworkDirField, BrowseNetBtn,   LocalDirField,
                                    BrowseLocalBtn, MsgFreqField, AutoPopUpCBox,   BeepOnNewCBox,  SoundList,
                                    TestSoundBtn, OutboxCBox,     ClearOutboxBtn,  DeletedCBox,    InboxCBox,
                                    StartMinimizedCBox, SaveBtn,  ExitBtn};
    // Chains the tab order pairwise, each widget following the one before it in the list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // activated fires only on a choice by the user, not on setCurrentIndex, so showUsers and the
    // reselection in UserListChange never start another SwitchUser.
    connect(UserList, &QComboBox::activated, this, &TEditSettingsForm::UserListChange);
    connect(BrowseNetBtn, &QPushButton::clicked, this, &TEditSettingsForm::BrowseNetBtnClick);
    connect(BrowseLocalBtn, &QPushButton::clicked, this, &TEditSettingsForm::BrowseLocalBtnClick);
    connect(TestSoundBtn, &QPushButton::clicked, this, &TEditSettingsForm::TestSoundBtnClick);
    connect(ClearOutboxBtn, &QPushButton::clicked, this, &TEditSettingsForm::ClearOutboxBtnClick);
    connect(AddUserBtn, &QPushButton::clicked, this, &TEditSettingsForm::AddUserBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TEditSettingsForm::SaveBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc too
}

int TEditSettingsForm::execute()
{
    // Fills the controls afresh before every showing, since the dialog object is reused.
    FormShow();
    return m_ws.ui.showModal(this);
}

TNewUserForm *TEditSettingsForm::newUserDialog()
{
    // Created on first use with this window as parent, so Qt deletes it along with the form;
    // AddUserBtnClick resets its values on each use.
    if (!m_newUser)
        m_newUser = new TNewUserForm(m_ws.ui, this);
    return m_newUser;
}

void TEditSettingsForm::FormShow()
{
    m_usersChanged = false;
    // Cleared because ShowSettings leaves networkDir or localDir empty when there is nothing to
    // show, and showView then keeps whatever text the field had.
    NetworkDirField->clear();
    LocalDirField->clear();
    const SettingsView v = ShowSettings(m_ws, m_dir, true);
    showView(v);
    // When focusNetworkDir is set, showView has already focused that field.
    if (!v.focusNetworkDir)
        UserList->setFocus();
}

void TEditSettingsForm::showView(const SettingsView &v)
{
    // Absent optionals leave their controls as they were; only the caller decides to clear them.
    if (v.users)
        showUsers(*v.users);
    if (v.networkDir)
        NetworkDirField->setText(*v.networkDir);
    if (v.localDir)
        LocalDirField->setText(*v.localDir);
    MsgFreqField->setText(v.msgFreq);
    AutoPopUpCBox->setChecked(v.autoPopUp);
    BeepOnNewCBox->setChecked(v.beepOnNew);
    OutboxCBox->setChecked(v.useOutBox);
    DeletedCBox->setChecked(v.useDeletedBox);
    InboxCBox->setChecked(v.useInbox);
    StartMinimizedCBox->setChecked(v.startMinimized);
    SoundList->setCurrentIndex(v.soundIndex);
    if (v.focusNetworkDir)
        NetworkDirField->setFocus();
    // Last, because the users and the signed-in user may just have changed.
    updateAddUser();
}

void TEditSettingsForm::showUsers(const SettingsUserList &users)
{
    UserList->clear();
    UserList->addItems(users.names);
    // An index of -1 leaves the combo box with nothing selected.
    UserList->setCurrentIndex(users.current);
}

void TEditSettingsForm::updateAddUser() { AddUserBtn->setEnabled(AddUserAllowed(m_ws, m_dir)); }

void TEditSettingsForm::UserListChange(int index)
{
    const SwitchUserResult r = SwitchUser(m_ws, m_dir, index, m_login);
    if (r.switched)
        showView(r.view);
    // Always reselects CurUserIdx: if the user is on entry 2, picks 5 and cancels the login,
    // r.current is 2 and the combo goes back to 2.
    UserList->setCurrentIndex(r.current);
    updateAddUser();
}

void TEditSettingsForm::NetworkDirFieldExit()
{
    // The nv:: prefix is needed, since the member function of the same name would otherwise hide
    // the free function.
    const NetworkDirExit r = nv::NetworkDirFieldExit(m_ws, m_dir, NetworkDirField->text());
    switch (r.status) {
    case NetworkDirExit::Status::Unchanged:
        // Nothing was done, so the Add User button keeps its state.
        return;
    case NetworkDirExit::Status::Loaded:
        showUsers(r.users);
        UserList->setFocus();
        break;
    case NetworkDirExit::Status::Declined:
    case NetworkDirExit::Status::NotLoaded:
        NetworkDirField->setFocus();
        break;
    }
    updateAddUser();
}

bool TEditSettingsForm::eventFilter(QObject *watched, QEvent *e)
{
    // Leaving the network directory field, to another control of this window.
    if (watched == NetworkDirField && e->type() == QEvent::FocusOut) {
        // Losing focus to another window (ActiveWindowFocusReason) or to a popup or menu does not
        // count as leaving for another control of this window.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && isVisible())
            QMetaObject::invokeMethod(
                this, [this] { if (isVisible()) NetworkDirFieldExit(); }, Qt::QueuedConnection);
    }
    // The filter never consumes the event.
    return QDialog::eventFilter(watched, e);
}

QString TEditSettingsForm::chooseDirectory(const QString &start)
{
    // A chooser set with setDirectoryChooser replaces the file dialog; both return an empty string
    // when nothing was chosen, and the caller then keeps the field's text.
    if (m_chooseDirectory)
        return m_chooseDirectory(start);
    return QFileDialog::getExistingDirectory(this, QString(), start);
}

void TEditSettingsForm::BrowseNetBtnClick()
{
    // Browsing only fills in the field; the directory is taken once the focus leaves it.
    const QString chosen = chooseDirectory(NetworkDirField->text());
    if (!chosen.isEmpty())
        NetworkDirField->setText(chosen);
    NetworkDirField->setFocus(); // leaving it takes the directory
}

void TEditSettingsForm::BrowseLocalBtnClick()
{
    const QString chosen = chooseDirectory(LocalDirField->text());
    if (!chosen.isEmpty())
        LocalDirField->setText(chosen);
    LocalDirField->setFocus();
}

void TEditSettingsForm::TestSoundBtnClick()
{
    // currentIndex is -1 when nothing is selected, and soundCode is never called with it.
    if (SoundList->currentIndex() >= 0)
        m_ws.ui.beep(soundCode(SoundList->currentIndex()));
}

void TEditSettingsForm::ClearOutboxBtnClick() { ClearOutBox(m_ws); }

void TEditSettingsForm::AddUserBtnClick()
{
    // Checked again at the click, because the handler is public and can run whatever state the
    // button is in.
    if (!AddUserAllowed(m_ws, m_dir))
        return;
    TNewUserForm *dlg = newUserDialog();
    // The dialog is reused, so its fields are reset to the defaults on every use.
    dlg->setValues(NewUserDefaults());
    if (m_ws.ui.showModal(dlg) == QDialog::Accepted) {
        const int at = AddUserFromSettings(m_ws, m_dir, dlg->values());
        // FillUserList lists the users in UsersArr order, and the new user is appended, so it
        // lands at the same index in the combo: with three users, at is 3 and becomes entry 3. A
        // return of -1 (empty name) leaves the list as it is.
        if (at >= 0) {
            m_usersChanged = true;
            UserList->addItem(m_dir.UsersArr[size_t(at)].UserName);
            // This does not emit activated, so there is no SwitchUser; AddUserFromSettings has
            // already made the user current.
            UserList->setCurrentIndex(at);
        }
    }
    UserList->setFocus();
    updateAddUser();
}

void TEditSettingsForm::SaveBtnClick() { saveAndExit(false); }

void TEditSettingsForm::SaveasDefaultClick() { saveAndExit(true); }

void TEditSettingsForm::saveAndExit(bool toDefaults)
{
    // A network directory typed and never left is taken first, with its users.
    if (NetworkDirPending(m_ws, NetworkDirField->text())) {
        // Enter on the default button saves without the field losing its focus, so no FocusOut has
        // queued the exit yet; it is run directly here.
        NetworkDirFieldExit();
        // Still pending means the directory was not taken (declined or not loaded), and nothing is
        // saved.
        if (NetworkDirPending(m_ws, NetworkDirField->text()))
            return; // not taken: the field has the focus
    }
    SettingsInput in;
    in.networkDir = NetworkDirField->text();
    in.localDir = LocalDirField->text();
    in.msgFreq = MsgFreqField->text();
    // This is -1 when the list is empty; SaveAndExit refuses a missing user and sends the focus to
    // UserList.
    in.user = UserList->currentIndex();
    in.autoPopUp = AutoPopUpCBox->isChecked();
    in.beepOnNew = BeepOnNewCBox->isChecked();
    in.useOutBox = OutboxCBox->isChecked();
    in.useDeletedBox = DeletedCBox->isChecked();
    in.useInbox = InboxCBox->isChecked();
    in.startMinimized = StartMinimizedCBox->isChecked();
    in.soundIndex = SoundList->currentIndex();
    const SaveAndExitResult r = SaveAndExit(m_ws, m_dir, in, toDefaults, m_usersChanged);
    // Written back whatever the status, so the fields show the directories as SaveAndExit left
    // them.
    NetworkDirField->setText(r.networkDir);
    LocalDirField->setText(r.localDir);
    switch (r.status) {
    case SaveAndExitResult::Status::Closed:
        accept();
        return;
    case SaveAndExitResult::Status::DefaultsSaved:
        m_usersChanged = false; // written
        return;
    case SaveAndExitResult::Status::KeptOpen:
        break;
    }
    // Only a failed step reaches this point; the message interval is selected so that it can be
    // retyped at once.
    switch (r.focus) {
    case SaveAndExitResult::Field::NetworkDir: NetworkDirField->setFocus(); break;
    case SaveAndExitResult::Field::LocalDir: LocalDirField->setFocus(); break;
    case SaveAndExitResult::Field::MsgFreq: MsgFreqField->setFocus(); MsgFreqField->selectAll(); break;
    case SaveAndExitResult::Field::UserList: UserList->setFocus(); break;
    case SaveAndExitResult::Field::None: break;
    }
}

void TEditSettingsForm::LoadDefaultSettingsClick()
{
    LoadSettings(m_ws, true);
    // The users are not refilled, so the user list and its selection stay as they were.
    showView(ShowSettings(m_ws, m_dir, false));
}

} // namespace nv
