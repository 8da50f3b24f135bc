/*
 * Builds a fixed-size login window with absolute widget geometry: a choose-only list of user
 * names, a masked password field, and OK and Cancel buttons that accept and reject it. ask()
 * refills the list and clears the password on each call, so one instance serves repeated attempts.
 * It shows the dialog modally through the Ui and reads back the chosen row and text. Each
 * activation of the visible window moves focus to the password field.
 */
#include "mainwin/login_dialog.h"

#include "mainwin/main_texts.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace nv {

TLoginDlg::TLoginDlg(Ui &ui, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ui(ui)
{
    setObjectName(QStringLiteral("LoginDlg"));
    setWindowTitle(texts::LoginCaption);
    addHelpKey(this, ui, kHelpContext);
    QFont bold = font();
    bold.setBold(true);
    // The dialog's font is made bold, and the child widgets inherit it.
    setFont(bold);

    Label1 = named(new QLabel(texts::EnterUserName, this), "Label1");
    Label1->setGeometry(16, 16, 220, 18);
    cboUserNameList = named(new QComboBox(this), "cboUserNameList");
    cboUserNameList->setEditable(false); // choose only
    cboUserNameList->setGeometry(16, 36, 220, 26);
    // A mnemonic in the label's text then moves focus to the list.
    Label1->setBuddy(cboUserNameList);
    Label2 = named(new QLabel(texts::EnterPassword, this), "Label2");
    Label2->setGeometry(16, 72, 220, 18);
    PasswordFld = named(new QLineEdit(this), "PasswordFld");
    PasswordFld->setEchoMode(QLineEdit::Password);
    PasswordFld->setGeometry(16, 92, 220, 26);
    Label2->setBuddy(PasswordFld);
    OKBtn = named(new QPushButton(texts::OkCaption, this), "OKBtn");
    OKBtn->setGeometry(40, 134, 80, 28);
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(texts::CancelCaption, this), "CancelBtn");
    CancelBtn->setGeometry(132, 134, 80, 28);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(cboUserNameList, PasswordFld);
    setTabOrder(PasswordFld, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // 252×176 leaves a margin beyond the widgets, which end at x 236 and y 162.
    setFixedSize(252, 176);
    // The dialog is centred on the primary screen's available area. With no screen the window
    // system places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

std::optional<LoginAnswer> TLoginDlg::ask(const QStringList &names, int selected)
{
    cboUserNameList->clear();
    cboUserNameList->addItems(names);
    // With -1 no row is chosen, and currentIndex later returns -1, which LoginUser treats as no
    // user chosen.
    cboUserNameList->setCurrentIndex(selected);
    PasswordFld->clear();
    // The result is reset first, so an earlier accepted run cannot count as OK for this one.
    setResult(QDialog::Rejected);
    m_ui.showModal(this);
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return LoginAnswer{cboUserNameList->currentIndex(), PasswordFld->text()};
}

void TLoginDlg::FormActivate() { PasswordFld->setFocus(); }

bool TLoginDlg::event(QEvent *e)
{
    // Activation of a hidden dialog is ignored, and the event always goes on to QDialog.
    if (e->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return QDialog::event(e);
}

} // namespace nv
