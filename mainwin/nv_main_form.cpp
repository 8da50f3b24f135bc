/*
 * Builds and drives the program's main window: a name field, four picture buttons, a folder list
 * and a message grid, positioned by fixed pixel rules on every resize. The constructor locates the
 * settings file, restores geometry and column widths, and loads settings; the first show then
 * schedules start-up, which signs in, fills the folders and starts polling. Timer1 polls for
 * messages at the configured interval, and Timer2 flashes the window once a second when a poll
 * asks for it. Each command stops Timer1, opens a lazily created child window modally, optionally
 * rereads the folders, and restarts polling unless exit was confirmed meanwhile. m_shown holds the
 * folder on display and is shared by the load, read and delete paths.
 */
#include "mainwin/nv_main_form.h"

#include "admin/admin_password_dialog.h"
#include "admin/edit_groups_form.h"
#include "admin/edit_users_form.h"
#include "admin/settings_form.h"
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "compose/spell_checker.h"
#include "directory/groups.h"
#include "directory/privileges.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "folders/folders_form.h"
#include "mainwin/about_box_dialog.h"
#include "mainwin/folder_import.h"
#include "mainwin/import_texts.h"
#include "mainwin/login_dialog.h"
#include "mainwin/main_texts.h"
#include "mainwin/poll.h"
#include "mainwin/presence.h"
#include "mainwin/qt_msg_grid.h"
#include "mainwin/settings.h"
#include "mainwin/start_up.h"
#include "platform/files.h"
#include "platform/ini_profile.h"
#include "platform/message_texts.h"
#include "platform/poll_timer.h"
#include "platform/qt_shared_mnemonic.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "store/folders.h"
#include "store/helpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace nv {

namespace {

// INI section under which the window's height, width and grid column widths are read and written.
const QString kFrmMain = QStringLiteral("frmMain");

// A message of the folder shown, named by its text file (by the whole
// record for one without).
QString folderMsgKey(const TMsgInfoRec &rec)
{
    // A message with a text file is keyed by its bare name, so the grid can find it again after
    // rows move.
    const QString text = bareFileName(rec.TextFileName);
    if (!text.isEmpty())
        return text;
    // Joins sender, send time and recipients into one key, e.g. FromUser "ann", SentAt "x",
    // ToNames "bob" gives "#ann|x|bob".
    return QStringLiteral("#") + rec.FromUser + QLatin1Char('|') + rec.SentAt + QLatin1Char('|') + rec.ToNames;
}

} // namespace

TNvMainForm::TNvMainForm(Workstation &ws, UsersAndGroups &dir, QWidget *parent)
    : QMainWindow(parent), m_ws(ws), m_dir(dir)
{
    setObjectName(QStringLiteral("NvMainForm"));
    setWindowTitle(message_texts::AppTitle);

    // Both stand still while a box or window of ours is open in front.
    Timer1 = new PollTimer(ws.ui, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new PollTimer(ws.ui, this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Timer2 ticks every second from the start; Timer1's interval is set only by SetTimers, after
    // start-up.
    Timer2->setInterval(1000);
    connect(Timer1, &PollTimer::tick, this, &TNvMainForm::Timer1Timer);
    connect(Timer2, &PollTimer::tick, this, &TNvMainForm::Timer2Timer);

    buildControls();
    buildMenus();
    // The tab chain runs across the four buttons, then the folder list, the grid, Read and Delete.
    setTabOrder(CreateBtn, PhoneMsgBtn);
    setTabOrder(PhoneMsgBtn, GetBtn);
    setTabOrder(GetBtn, MinimizeBtn);
    setTabOrder(MinimizeBtn, FolderList);
    setTabOrder(FolderList, gridList);
    setTabOrder(gridList, ReadMsgBtn);
    setTabOrder(ReadMsgBtn, DelMsgBtn);
    // Every control stays visible: the buttons side by side, the list with
    // its four columns and a few rows, the version below Read and Delete.
    setMinimumSize(std::max(kMinWidth - kFrameWidth, gridList->minimumListWidth() + 137),
                   kMinClientHeight + menuBar()->sizeHint().height());
    installAdminPasswordDialog(ws, this);

    // 1. Locate the settings file.
    const SettingsLocation loc =
        LocateSettingsFile(ws.files, QDir::currentPath(), documentsDirectory(), configDirectory());
    // Stored on the workstation so every later IniProfile and the spell dictionary use the same
    // file.
    ws.INIFolder = loc.INIFolder;
    ws.Client = loc.Client;
    ws.iniPath = loc.iniPath;

    // 2. Geometry and column widths, with resize handling still off.
    IniProfile ini(ws.files, ws.iniPath);
    // When the file lacks them, the outer size defaults to 489 wide by 421 high.
    const int h = ini.readInt(kFrmMain, QStringLiteral("Height"), 421);
    const int w = ini.readInt(kFrmMain, QStringLiteral("Width"), 489);
    static const int defaults[4] = {12, 128, 70, 175};
    int widths[4];
    for (int c = 0; c < 4; ++c)
        widths[c] = ini.readInt(kFrmMain, QStringLiteral("gridList.Col%1Width").arg(c), defaults[c]);
    gridList->setStoredColumnWidths(widths);
    // The stored values are outer sizes; resizeOuter subtracts the frame and keeps the client at
    // least 120 by 100.
    resizeOuter(w, h);
    // The stored widths stand until the window is resized by its user.
    m_sizeOfStoredWidths = size();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Centres on the primary screen's available area, using the stored outer size.
        move(avail.center() - QPoint(w / 2, h / 2));
    }

    // 3. Headings are set with the grid.

    // 4. Settings.
    m_quit = false;
    // The second command-line argument, when present, goes to LoadSettings; otherwise an empty
    // string is passed.
    LoadSettings(ws, false, ws.args.size() >= 2 ? ws.args.at(1) : QString());
    YourNameFld->setText(ws.settings.UserName);

    // 5. The stored column widths stand until the first resize (at the
    // first show at the latest) lays the window out.
    m_resizeEnabled = true;
    ws.settings.PresenceWindow = 1;
}

// True only when start-up ended as Abandoned, as set in runStartUp.
bool TNvMainForm::startUpAbandoned() const { return m_quit; }

TNvMainForm::~TNvMainForm()
{
    // Set first so that a resize during teardown skips applyResizeRules before the settings are
    // saved.
    m_closing = true;
    SaveSettings(m_ws, false);
}

void TNvMainForm::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    Label1 = new QLabel(texts::MessagesFor, central);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Fixed geometry; applyResizeRules later moves only the x of Label1 and YourNameFld.
    Label1->setGeometry(0, 8, 96, 20);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    YourNameFld = new QLineEdit(central);
    YourNameFld->setObjectName(QStringLiteral("YourNameFld"));
    YourNameFld->setReadOnly(true);
    // NoFocus keeps the read-only name out of the tab chain.
    YourNameFld->setFocusPolicy(Qt::NoFocus);
    QFont bold = YourNameFld->font();
    bold.setBold(true);
    YourNameFld->setFont(bold);
    YourNameFld->setGeometry(100, 6, 138, 24);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::HLine);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, 34, 465, 5);

    const QPalette pal = palette();
    CreateBtn = pictureButton(central, QStringLiteral("CreateBtn"), texts::CreateCaption,
                              glyphIcon(QStringLiteral("\u270E"), QColor(0x1f, 0x5f, 0xa8)));
    PhoneMsgBtn = pictureButton(central, QStringLiteral("PhoneMsgBtn"), texts::PhoneMsgCaption,
                                glyphIcon(QStringLiteral("\u260E"), QColor(0x2e, 0x7d, 0x32)));
    GetBtn = pictureButton(central, QStringLiteral("GetBtn"), texts::InboxCaption,
                           glyphIcon(QStringLiteral("\u2709"), QColor(0xb2, 0x6a, 0x00)));
    MinimizeBtn = pictureButton(central, QStringLiteral("MinimizeBtn"), texts::MinimizeCaption,
                                glyphIcon(QStringLiteral("\u25BC"), pal.color(QPalette::ButtonText)));
    // All four buttons share a top of 40; applyResizeRules spaces their x positions 90 pixels
    // apart.
    for (QToolButton *b : {CreateBtn, PhoneMsgBtn, GetBtn, MinimizeBtn})
        b->move(b->x(), 40);

    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::HLine);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setGeometry(8, 95, 465, 5);

    Label2 = new QLabel(texts::FoldersLabel, central);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 102, 110, 18);
    FolderList = new QListWidget(central);
    FolderList->setObjectName(QStringLiteral("FolderList"));
    FolderList->setGeometry(8, 120, 112, 180);
    Label2->setBuddy(FolderList);

    Label3 = new QLabel(texts::MessagesLabel, central);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(128, 102, 200, 18);
    gridList = new MsgGrid(central, 20, false);
    gridList->setObjectName(QStringLiteral("gridList"));
    gridList->setGeometry(128, 120, 344, 180);
    Label3->setBuddy(gridList);

    ReadMsgBtn = new QPushButton(texts::ReadCaption, central);
    ReadMsgBtn->setObjectName(QStringLiteral("ReadMsgBtn"));
    // Read and Delete get only a size here; applyResizeRules places them just below the grid.
    ReadMsgBtn->resize(75, 25);
    DelMsgBtn = new QPushButton(texts::DeleteCaption, central);
    DelMsgBtn->setObjectName(QStringLiteral("DelMsgBtn"));
    DelMsgBtn->resize(75, 25);

    VersionFld = new QLabel(central);
    VersionFld->setObjectName(QStringLiteral("VersionFld"));
    VersionFld->setAlignment(Qt::AlignCenter);
    // Centred horizontally by applyResizeRules; its text is set once start-up succeeds.
    VersionFld->resize(240, 16);


    connect(MinimizeBtn, &QToolButton::clicked, this, &TNvMainForm::minimizeApp);
    connect(FolderList, &QListWidget::itemClicked, this, &TNvMainForm::folderListClicked);
    // The folder shown follows the list's selection, moved by keyboard too.
    connect(FolderList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_fillingFolders)
            folderListClicked();
    });
    connect(GetBtn, &QToolButton::clicked, this, &TNvMainForm::getMessages);
    connect(DelMsgBtn, &QPushButton::clicked, this, &TNvMainForm::delMsgBtnClick);
    connect(ReadMsgBtn, &QPushButton::clicked, this, &TNvMainForm::ReadCurrentMsg);
    connect(gridList, &QAbstractItemView::doubleClicked, this, &TNvMainForm::ReadCurrentMsg);
    connect(CreateBtn, &QToolButton::clicked, this, &TNvMainForm::CreateMsg);
    connect(PhoneMsgBtn, &QToolButton::clicked, this, &TNvMainForm::PhoneMsg);
    // Enabled by the privilege rule at the login.
    for (QWidget *w : std::initializer_list<QWidget *>{CreateBtn, PhoneMsgBtn})
        w->setEnabled(false);
}

void TNvMainForm::buildMenus()
{
    // Adds the action and gives it an object name, so it can be found by name.
    auto add = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu *file = menuBar()->addMenu(texts::FileMenu);
    file->setObjectName(QStringLiteral("File1"));
    Minimize1 = add(file, "Minimize1", texts::MinimizeCaption);
    Exit1 = add(file, "Exit1", texts::ExitCaption);

    QMenu *msg = menuBar()->addMenu(texts::MessageMenu);
    msg->setObjectName(QStringLiteral("Message1"));
    Create1 = add(msg, "Create1", texts::CreateCaption);
    Get1 = add(msg, "Get1", texts::GetCaption);
    msg->addSeparator()->setObjectName(QStringLiteral("N1"));
    ExportFolder1 = add(msg, "ExportFolder1", texts::ExportFolderCaption);
    ImportFolder1 = add(msg, "ImportFolder1", texts::ImportFolderCaption);

    QMenu *setup = menuBar()->addMenu(texts::SetupMenu);
    setup->setObjectName(QStringLiteral("Setup1"));
    Users1 = add(setup, "Users1", texts::UsersCaption);
    Groups1 = add(setup, "Groups1", texts::GroupsCaption);
    Settings1 = add(setup, "Settings1", texts::SettingsCaption);
    Folders1 = add(setup, "Folders1", texts::FoldersCaption);

    QMenu *help = menuBar()->addMenu(texts::HelpMenu);
    help->setObjectName(QStringLiteral("Help1"));
    Help2 = add(help, "Help2", texts::HelpCaption);
    About1 = add(help, "About1", texts::AboutCaption);

    // F1 opens help from anywhere in the window.
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
    Help2->setShortcutContext(Qt::WindowShortcut);
    // "&Message" and "&Minimize" share Alt+M: the key minimizes, and the
    // menu is reached with F10 and the arrows.
    giveMnemonicToButton(menuBar(), MinimizeBtn);
    openMenusWithF10(this, menuBar());

    ExportFolder1->setEnabled(false); // never offered
    Create1->setEnabled(false); // follows the privilege rule

    connect(Minimize1, &QAction::triggered, this, &TNvMainForm::minimizeApp);
    connect(ImportFolder1, &QAction::triggered, this, &TNvMainForm::ImportFolderCmd);
    connect(Users1, &QAction::triggered, this, &TNvMainForm::EditUsers);
    connect(Groups1, &QAction::triggered, this, &TNvMainForm::EditGroups);
    connect(Settings1, &QAction::triggered, this, &TNvMainForm::EditSettings);
    connect(Folders1, &QAction::triggered, this, &TNvMainForm::EditFolders);
    connect(Exit1, &QAction::triggered, this, &TNvMainForm::ConfirmExit);
    connect(Create1, &QAction::triggered, this, &TNvMainForm::CreateMsg);
    connect(Get1, &QAction::triggered, this, &TNvMainForm::getMessages);
    connect(Help2, &QAction::triggered, this, &TNvMainForm::showHelp);
    connect(About1, &QAction::triggered, this, &TNvMainForm::showAbout);
}

// Adds the frame constants to the client size; resizeOuter applies the inverse, with a floor.
QSize TNvMainForm::outerSize() const { return QSize(width() + kFrameWidth, height() + kFrameHeight); }

void TNvMainForm::resizeOuter(int w, int h)
{
    resize(std::max(w - kFrameWidth, 120), std::max(h - kFrameHeight, 100));
}

void TNvMainForm::applyResizeRules()
{
    // Nothing is moved or written before construction finishes, while closing, or after an
    // abandoned start-up.
    if (!m_resizeEnabled || m_closing || m_quit)
        return;
    const int W = outerSize().width();
    const int H = outerSize().height();
    // The client area below the menu bar; computed, since before the first
    // show the central widget has not been laid out yet.
    const int CW = width();
    const int CH = height() - menuBar()->sizeHint().height();

    // The separator panels span the outer width minus 24.
    Panel1->resize(W - 24, Panel1->height());
    Panel2->resize(W - 24, Panel2->height());
    // With the grid's left edge at 128, this width leaves its right edge 9 pixels inside the
    // client width.
    gridList->resize(CW - 137, gridList->height());
    VersionFld->move((W - VersionFld->width()) / 2, VersionFld->y());

    // At outer heights up to 238, both lists shrink to 18 pixels. Above that, e.g. at H 421, the
    // folder list gets 198 and is then capped at the grid's height.
    if (H <= 238) {
        gridList->resize(gridList->width(), 18);
        FolderList->resize(FolderList->width(), 18);
    } else {
        gridList->resize(gridList->width(), CH - 169);
        FolderList->resize(FolderList->width(), H - 223);
    }
    // Read and Delete sit 6 pixels below the grid's bottom edge.
    const int buttonsTop = gridList->y() + gridList->height() + 6;
    ReadMsgBtn->move(ReadMsgBtn->x(), buttonsTop);
    DelMsgBtn->move(DelMsgBtn->x(), buttonsTop);
    // Below Read and Delete, whatever the height of the menu bar, so that
    // it never covers them.
    VersionFld->move(VersionFld->x(), buttonsTop + ReadMsgBtn->height() + 1);
    // The folder list ends with the message list.
    FolderList->resize(FolderList->width(), std::min(FolderList->height(), gridList->height()));

    if (W <= 239) {
        Label1->move(1, Label1->y());
        YourNameFld->move(101, YourNameFld->y());
    } else {
        // Centres the 238-pixel label-and-field pair; at W 489, x is 125 and the field sits at
        // 225.
        const int x = (W - 238) / 2;
        Label1->move(x, Label1->y());
        YourNameFld->move(x + 100, YourNameFld->y());
    }
    if (W <= 390) {
        ReadMsgBtn->move(211, ReadMsgBtn->y());
        DelMsgBtn->move(291, DelMsgBtn->y());
    } else {
        // Delete sits 80 pixels right of Read; at W 489 they are at 315 and 395.
        ReadMsgBtn->move(W - 174, ReadMsgBtn->y());
        DelMsgBtn->move(W - 94, DelMsgBtn->y());
    }
    // Centres a 349-pixel block of buttons; at W 489, x is 70, so the buttons sit at 70, 160, 250
    // and 340.
    const int x = W <= 360 ? 2 : (W - 349) / 2;
    CreateBtn->move(x, CreateBtn->y());
    PhoneMsgBtn->move(x + 90, PhoneMsgBtn->y());
    GetBtn->move(x + 180, GetBtn->y());
    MinimizeBtn->move(x + 270, MinimizeBtn->y());

    // The widths stored in the settings file stand until the window is
    // resized by its user; then the rule shares the new width out.
    if (size() != m_sizeOfStoredWidths) {
        m_sizeOfStoredWidths = QSize();
        gridList->applyColumnRule();
    }

    // Each pass writes the outer size back, so the next start restores it.
    IniProfile ini(m_ws.files, m_ws.iniPath);
    ini.writeInts(kFrmMain, {{QStringLiteral("Height"), H}, {QStringLiteral("Width"), W}}, Sync::Deferred);
}

void TNvMainForm::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    applyResizeRules();
}

void TNvMainForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The guard stops a later show, such as one after restoring from minimized, from running
    // start-up again.
    if (!m_started) {
        m_started = true;
        // Start-up runs once the window is on screen, so its boxes have a parent to sit on.
        QTimer::singleShot(0, this, &TNvMainForm::runStartUp);
    }
}

void TNvMainForm::SetTimers()
{
    // The settings window takes no value below 5 seconds; a file edited by hand gets the same floor.
    Timer1->setInterval(std::max(m_ws.settings.MsgTimer, 5) * 1000);
    Timer2->setInterval(1000);
}

bool TNvMainForm::CheckForMsgs(bool forced)
{
    // No tick can start another poll while this poll, or an inbox it opens, is running.
    Timer1->stop();
    const bool away = isHidden() || m_ws.ui.isMinimized(); // before the poll restores it
    const PollResult r = nv::CheckForMsgs(m_ws, forced, m_watch);
    // A lost network ends the program, and Timer1 is deliberately left stopped.
    if (r.networkLost) {
        endProgram();
        return false;
    }
    // Optional hook, called after every poll that kept the network, with whether the window was
    // away before the poll.
    if (m_afterPoll)
        m_afterPoll(away);
    // Opening the inbox stops the flashing; a flash-only result starts Timer2.
    if (r.found) {
        if (r.show)
            Timer2->stop();
        else if (r.flash)
            Timer2->start();
    }
    // On demand the folder shown is read again too.
    if (forced)
        showFolderMsgs(LoadFolderMsgs(m_ws, m_shown, FolderPreviews::Skip));
    // After the inbox closes, the folders are reread and focus returns to Minimize.
    if (r.show) {
        openMessageInbox();
        refreshFolders();
        focusMinimize();
    }
    Timer1->start();
    // True only when the inbox was opened.
    return r.show;
}

void TNvMainForm::Timer1Timer()
{
    // CheckForMsgs restarts the timer itself when it returns normally. After a lost network,
    // endProgram has set m_exitConfirmed, so the restart here is skipped too.
    Timer1->stop();
    CheckForMsgs(false);
    if (!m_exitConfirmed)
        Timer1->start();
}

// Each Timer2 tick flashes the window until a later poll shows the inbox and stops the timer.
void TNvMainForm::Timer2Timer() { m_ws.ui.flash(); }

void TNvMainForm::getMessages()
{
    // Shown whenever the forced poll did not open the inbox.
    if (!CheckForMsgs(true))
        m_ws.ui.plain(texts::InboxEmpty);
    focusMinimize();
}

void TNvMainForm::openMessageInbox()
{
    // When set, this hook replaces the inbox window entirely.
    if (m_openInbox) {
        m_openInbox();
        return;
    }
    // Created once and reused; it shares the single read window.
    if (!m_inbox)
        m_inbox = new TNewMsgsForm(m_ws, this, readWindow());
    m_ws.ui.showModal(m_inbox);
}

TReadMsgForm *TNvMainForm::readWindow()
{
    // Created once and reused; replies open the multi-recipient window over it.
    if (!m_read) {
        m_read = new TReadMsgForm(m_ws, this);
        m_read->setReplyHandler([this](const read_msg::ReplyRequest &r) { replyToMsg(r); });
        // Save: the folders window as a picker, the folder chosen handed back.
        m_read->setFolderPicker([this] { return foldersWindow()->pickFolder(); });
    }
    return m_read;
}

SpellContext &TNvMainForm::spellContext()
{
    // The user dictionary lives beside the settings file.
    if (!m_spell)
        m_spell = std::make_unique<SpellContext>(m_ws.files, QFileInfo(m_ws.iniPath).absolutePath());
    return *m_spell;
}

TCreateMsgForm *TNvMainForm::createWindow()
{
    if (!m_create) {
        // Created once, using the shared spell context; its About request opens this form's about
        // box.
        m_create = new TCreateMsgForm(m_ws, m_dir, spellContext(), this);
        m_create->setAboutHandler([this] { showAboutBox(); });
    }
    return m_create;
}

TfrmCreateMsgMulti *TNvMainForm::multiWindow()
{
    if (!m_multi)
        m_multi = new TfrmCreateMsgMulti(m_ws, m_dir, this);
    return m_multi;
}

TPhoneMsgForm *TNvMainForm::phoneWindow()
{
    if (!m_phone) {
        m_phone = new TPhoneMsgForm(m_ws, m_dir, spellContext(), this);
        m_phone->setAboutHandler([this] { showAboutBox(); });
    }
    return m_phone;
}

TLoginDlg *TNvMainForm::loginDialog()
{
    if (!m_loginDlg)
        m_loginDlg = new TLoginDlg(m_ws.ui, this);
    return m_loginDlg;
}

void TNvMainForm::runCommand(const std::function<void()> &show, bool refresh)
{
    // Every command runs through here. Polling stops while the window is open, folders are reread
    // when refresh is true, and polling restarts unless the user confirmed exit meanwhile.
    Timer1->stop();
    show();
    if (refresh)
        refreshFolders();
    if (!m_exitConfirmed)
        Timer1->start();
    focusMinimize();
}

void TNvMainForm::CreateMsg()
{
    runCommand(
        [this] {
            TCreateMsgForm *create = createWindow();
            create->prepare();
            m_ws.ui.showModal(create);
            // The send-to-many choice hands the message over to the multi-recipient window;
            // otherwise the folders are reread here, since refresh is false.
            if (create->SendToManyFlag())
                CreateMultiMsg(); // with its own refresh
            else
                refreshFolders();
        },
        false);
}

void TNvMainForm::CreateMultiMsg()
{
    runCommand([this] {
        TfrmCreateMsgMulti *multi = multiWindow();
        // Clears the message, presets and ticks, so a new message carries nothing over from an
        // earlier reply.
        multi->setMessage({});
        multi->setPresets({});
        multi->clearChecks();
        m_ws.ui.showModal(multi);
    });
}

void TNvMainForm::PhoneMsg()
{
    runCommand([this] {
        TPhoneMsgForm *phone = phoneWindow();
        phone->prepare();
        m_ws.ui.showModal(phone);
    });
}

void TNvMainForm::replyToMsg(const read_msg::ReplyRequest &reply)
{
    // Opened over the read window, which stays open; the ticks stay as
    // they were at the window's last use.
    TfrmCreateMsgMulti *multi = multiWindow();
    multi->setMessage(reply.memoMessage);
    // Presets are passed in the order To, Cc, Bcc.
    multi->setPresets({reply.PresetTo, reply.PresetCc, reply.PresetBcc});
    m_ws.ui.showModal(multi);
}

bool TNvMainForm::loginUser(int userIdx)
{
    // The callback asks the login dialog, passing the names and the index to preselect.
    const LoginResult r = LoginUser(m_ws, m_dir, userIdx, [this](const QStringList &names, int selected) {
        return loginDialog()->ask(names, selected);
    });
    // Only a successful sign-in changes the caption and privileges. Any result other than
    // Cancelled counts as true.
    if (r == LoginResult::SignedIn) {
        setWindowTitle(MainCaption(m_ws.settings.UserName));
        SetPrivileges();
    }
    return r != LoginResult::Cancelled;
}

void TNvMainForm::ReadCurrentMsg()
{
    const int index = gridList->selectedRow();
    // Without a valid selected row, nothing opens and polling is not stopped.
    if (m_shown.Msgs.empty() || index < 0 || size_t(index) >= m_shown.Msgs.size())
        return;
    Timer1->stop();
    TReadMsgForm *read = readWindow();
    if (read->fillFromFolderRecord(m_shown, index)) {
        // Copied because m_shown is reloaded before deleteListed looks the message up again.
        const TMsgInfoRec listed = m_shown.Msgs[size_t(index)];
        m_ws.ui.showModal(read);
        const ReadOutcome &outcome = read->outcome();
        if (outcome.MsgRemoved()) {
            // The read window may have saved its copy into this very folder:
            // the message is found again in the folder as it is now.
            showFolderMsgs(LoadFolderMsgs(m_ws, m_shown, FolderPreviews::Skip));
            deleteListed(listed, outcome.MsgSaved());
        }
    }
    // The folder is reread in every case, so anything the read window changed shows up.
    showFolderMsgs(LoadFolderMsgs(m_ws, m_shown, FolderPreviews::Skip));
    Timer1->start();
    focusMinimize();
}

void TNvMainForm::refreshFolders()
{
    // The callback offers any export files that the refresh found for import.
    showFolders(RefreshFolders(
        m_ws, m_shown, [this](const QStringList &files) { offerImports(files); }, FolderPreviews::Skip));
}

void TNvMainForm::offerImports(const QStringList &exportFiles)
{
    // A refresh while the questions of another are open offers nothing again.
    if (m_offeringImports)
        return;
    m_offeringImports = true;
    OfferImports(m_ws, exportFiles);
    m_offeringImports = false;
}

void TNvMainForm::showFolders(const FolderRefresh &r)
{
    // Suppresses the reload that each list change would otherwise trigger.
    m_fillingFolders = true;
    FolderList->clear();
    FolderList->addItems(r.names);
    // A negative index leaves no folder selected.
    if (r.selected >= 0)
        FolderList->setCurrentRow(r.selected);
    m_fillingFolders = false;
    showFolderMsgs(r.load);
}

void TNvMainForm::showFolderMsgs(const FolderLoadResult &r)
{
    // Rows are made from the records as they are shown, each text file
    // read when its row first shows. A message stays selected by its text
    // file; a new folder starts at its first row.
    m_previews.clear();
    const auto row = [this](int k) {
        MsgGridRow out;
        if (k < 0 || size_t(k) >= m_shown.Msgs.size())
            return out;
        const TMsgInfoRec &rec = m_shown.Msgs[size_t(k)];
        out.urgent = rec.Urgent == 1;
        out.SentAt = rec.SentAt;
        out.FromUser = rec.FromUser;
        if (rec.TextFileName.isEmpty()) {
            // A record without a text file takes its preview from MsgTexts by row index.
            out.preview = m_shown.MsgTexts.value(k);
        } else {
            auto it = m_previews.constFind(rec.TextFileName);
            // Each text file is read once per showing, then served from the cache.
            if (it == m_previews.constEnd())
                it = m_previews.insert(rec.TextFileName, ReadMsgPreview(m_ws, rec));
            out.preview = *it;
        }
        return out;
    };
    const auto key = [this](int k) {
        if (k < 0 || size_t(k) >= m_shown.Msgs.size())
            return QString();
        // The key is the folder name, a slash and folderMsgKey, e.g. "Inbox/abc.txt".
        return m_shown.folder + QLatin1Char('/') + folderMsgKey(m_shown.Msgs[size_t(k)]);
    };
    gridList->showRows(int(m_shown.Msgs.size()), row, key, m_keepRow, true);
    // A kept row applies only to the showing right after a delete.
    m_keepRow = 0;
    // An absent value leaves Read and Delete as they were.
    if (r.commandsEnabled) {
        ReadMsgBtn->setEnabled(*r.commandsEnabled);
        DelMsgBtn->setEnabled(*r.commandsEnabled);
    }
}

void TNvMainForm::delMsgBtnClick()
{
    // The message to delete is fixed, by its files, before the question:
    // nothing that happens while it is asked changes which one goes.
    const int index = gridList->selectedRow();
    if (m_shown.Msgs.empty() || index < 0 || size_t(index) >= m_shown.Msgs.size()) {
        focusMinimize();
        return;
    }
    const TMsgInfoRec listed = m_shown.Msgs[size_t(index)];
    if (!m_ws.ui.askYesNo(MsgKind::Information, texts::DeleteCurrentQuestion)) {
        focusMinimize();
        return;
    }
    deleteListed(listed, false);
    focusMinimize();
}

void TNvMainForm::DeleteCurrentMsg(bool msgSaved)
{
    const int index = gridList->selectedRow();
    // Deletes the selected row without asking; does nothing when no valid row is selected.
    if (index < 0 || size_t(index) >= m_shown.Msgs.size())
        return;
    deleteListed(m_shown.Msgs[size_t(index)], msgSaved);
}

void TNvMainForm::deleteListed(const TMsgInfoRec &listed, bool msgSaved)
{
    // Finds the message by its record in the folder as it is now; -1 when it is no longer there.
    const int index = FindFolderMsg(m_shown, listed);
    if (index < 0)
        return; // gone meanwhile
    DeleteFolderMsg(m_ws, m_shown, index, msgSaved);
    // The same row number again, or the last row when it is past the end.
    m_keepRow = index;
    refreshFolders();
    // An emptied folder disables Read and Delete.
    if (m_shown.Msgs.empty()) {
        ReadMsgBtn->setEnabled(false);
        DelMsgBtn->setEnabled(false);
    }
}

void TNvMainForm::folderListClicked()
{
    QListWidgetItem *item = FolderList->currentItem();
    if (!item)
        return;
    m_ws.settings.LastFolder = item->text(); // the whole name: a cut one names another file
    showFolderMsgs(LoadFolderMsgs(m_ws, m_shown, FolderPreviews::Skip));
}

void TNvMainForm::runStartUp()
{
    // Both timers stay stopped while start-up runs its dialogs.
    Timer1->stop();
    Timer2->stop();
    StartUpWindows windows;
    // Start-up reaches this form's windows only through these callbacks.
    windows.editSettings = [this] { showSettingsWindow(); };
    windows.editUsers = [this] { showUsersWindow(); };
    windows.loginUser = [this](int userIdx) { return loginUser(userIdx); };
    windows.offerImports = [this](const QStringList &files) { offerImports(files); };
    const StartUpResult r = RunStartUp(m_ws, m_dir, m_shown, windows);
    m_quit = r.outcome == StartUpResult::Outcome::Abandoned;
    if (r.outcome != StartUpResult::Outcome::Started) {
        // Abandoned, or the users or groups could not be loaded (reported):
        // the program ends rather than stay open without polling.
        m_closing = r.outcome == StartUpResult::Outcome::Closing;
        endProgram();
        return;
    }
    // Only a successful start shows the version, fills the folders, starts polling and applies
    // privileges.
    VersionFld->setText(VersionText(m_ws.Client));
    showFolders(r.folders);
    SetTimers();
    Timer1->start();
    gridList->setFocus();
    if (r.minimize)
        minimizeApp();
    SetPrivileges();
}

void TNvMainForm::endProgram()
{
    // Runs only once. The flag is set before close(), so closeEvent accepts without asking.
    if (m_exitConfirmed)
        return;
    m_exitConfirmed = true;
    Timer1->stop();
    Timer2->stop();
    close();
    QCoreApplication::quit();
}

void TNvMainForm::SetPrivileges()
{
    YourNameFld->setText(m_ws.settings.UserName);
    // Create, Phone and the Create menu item follow mayCreate; the Users and Groups items are
    // hidden without mayAdminister.
    const Privileges p = privilegesFor(m_ws.settings.Privilege);
    for (QToolButton *b : {CreateBtn, PhoneMsgBtn})
        b->setEnabled(p.mayCreate);
    Create1->setEnabled(p.mayCreate);
    Users1->setVisible(p.mayAdminister);
    Groups1->setVisible(p.mayAdminister);
}

void TNvMainForm::ConfirmExit()
{
    // Once exit is confirmed, a second request simply closes.
    if (m_exitConfirmed) {
        close();
        return;
    }
    Timer1->stop();
    // Yes marks exit confirmed, closes the window (closeEvent accepts) and quits; No lets polling
    // resume.
    if (m_ws.ui.askYesNo(MsgKind::Confirmation, texts::ExitQuestion)) {
        m_exitConfirmed = true;
        close();
        QCoreApplication::quit();
        return;
    }
    Timer1->start();
    focusMinimize();
}

void TNvMainForm::closeEvent(QCloseEvent *e)
{
    if (m_exitConfirmed) {
        e->accept();
        return;
    }
    // Any close not confirmed beforehand is refused and turned into the exit question.
    e->ignore();
    ConfirmExit();
}

// Every command ends by returning focus to Minimize.
void TNvMainForm::focusMinimize() { MinimizeBtn->setFocus(); }

void TNvMainForm::minimizeApp()
{
    m_ws.ui.minimizeApp();
    focusMinimize();
}

void TNvMainForm::showHelp()
{
    runCommand([this] { m_ws.ui.help(kHelpContext); }, false);
}

// ---- the Setup and Import commands

TFoldersForm *TNvMainForm::foldersWindow()
{
    // Each setup window is created on first use, parented to this form, and reused afterwards.
    if (!m_folders)
        m_folders = new TFoldersForm(m_ws, this);
    return m_folders;
}

TEditSettingsForm *TNvMainForm::settingsWindow()
{
    if (!m_settings) {
        m_settings = new TEditSettingsForm(m_ws, m_dir, this);
        // A login made inside the settings window runs through this form's loginUser.
        m_settings->setLoginUser([this](int userIdx) { return loginUser(userIdx); });
    }
    return m_settings;
}

TEditUsersForm *TNvMainForm::usersWindow()
{
    if (!m_users)
        m_users = new TEditUsersForm(m_ws, m_dir, this);
    return m_users;
}

TEditGroupsForm *TNvMainForm::groupsWindow()
{
    if (!m_groups)
        m_groups = new TEditGroupsForm(m_ws, m_dir, this);
    return m_groups;
}

void TNvMainForm::showUsersWindow()
{
    usersWindow()->execute();
    // The file as written, or as it was after Cancel; the signed-in user's
    // level may have changed with it.
    LoadUsers(m_ws, m_dir);
    SetCurrentUser(m_ws, m_dir);
}

bool TNvMainForm::showSettingsWindow()
{
    // The name and caption are captured first, so a Cancel can restore them.
    const QString remembered = m_ws.settings.UserName;
    const QString caption = windowTitle();
    const bool accepted = settingsWindow()->execute() == QDialog::Accepted;
    SettingsWindowClosed(m_ws, m_dir, accepted, remembered);
    YourNameFld->setText(m_ws.settings.UserName);
    // An accepted window updates the caption unless settings are still missing.
    if (accepted && !m_ws.settings.SettingsMissing)
        setWindowTitle(MainCaption(m_ws.settings.UserName));
    else if (!accepted)
        setWindowTitle(caption); // a login in the window signed in someone Cancel took back
    return accepted;
}

void TNvMainForm::EditUsers()
{
    runCommand(
        [this] {
            showUsersWindow();
            SetPrivileges();
        },
        false);
}

void TNvMainForm::EditGroups()
{
    runCommand(
        [this] {
            groupsWindow()->execute();
            // Group changes can alter the users' levels, so users and the current user are
            // reloaded before privileges are applied.
            LoadUsers(m_ws, m_dir);
            SetCurrentUser(m_ws, m_dir);
            SetPrivileges();
        },
        false);
}

void TNvMainForm::EditSettings()
{
    runCommand([this] {
        showSettingsWindow();
        SetPrivileges();
        // The poll interval may have changed in the settings window.
        SetTimers();
    });
}

void TNvMainForm::EditFolders()
{
    runCommand([this] {
        const QListWidgetItem *item = FolderList->currentItem();
        // Preselects the current folder; when nothing is chosen, LastFolder is left unchanged.
        const auto chosen = foldersWindow()->pickFolder(item ? item->text() : QString());
        if (chosen)
            m_ws.settings.LastFolder = *chosen; // whole: a folder name is never cut
    });
}

void TNvMainForm::ImportFolderCmd()
{
    runCommand([this] {
        const QString mailbox = m_ws.mailboxDir();
        // When set, this hook replaces the file dialog.
        const QString path = m_chooseExportFile
                                 ? m_chooseExportFile(mailbox)
                                 : QFileDialog::getOpenFileName(this, QString(), mailbox, import_texts::ExportFilter);
        // An empty path means the choice was cancelled.
        if (path.isEmpty())
            return;
        // A folder of that name is replaced only when the user says so.
        const QString folder = ImportFolderName(path);
        // Imports when no folder file of that name exists, or when the user agrees to overwrite
        // it.
        if (!m_ws.files.exists(FolderFilePath(m_ws, folder))
            || m_ws.ui.askYesNo(MsgKind::Confirmation, OverwriteQuestion(folder, true)))
            ImportFolder(m_ws, path);
    });
}

void TNvMainForm::showAbout()
{
    runCommand([this] { showAboutBox(); }, false);
}

void TNvMainForm::showAboutBox()
{
    if (!m_about)
        m_about = new TAboutBox(this);
    // The version text is refreshed every time the box opens.
    m_about->setVersionText(VersionText(m_ws.Client));
    m_ws.ui.showModal(m_about);
}

} // namespace nv
