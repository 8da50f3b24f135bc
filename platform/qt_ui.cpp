#include "platform/qt_ui.h"

#include "platform/files.h"
#include "platform/help_contexts.h"
#include "platform/help_location.h"
#include "platform/message_texts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

// The shipped pages live in a resource of the window library, which a
// static link would otherwise leave out.
static void initResources() { Q_INIT_RESOURCE(norvane); }

namespace nv {

QtUi::QtUi() { initResources(); }

MsgAnswer QtUi::message(MsgKind kind, const QString &text, MsgButtons buttons)
{
    const ModalScope open(*this);
    // On the window in front: a box asked from the Message Inbox or the
    // read window sits on it, not behind it on the main window.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_main;
    QMessageBox box(owner);
    box.setWindowTitle(message_texts::AppTitle);
    box.setText(text);
    switch (kind) {
    case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int r = box.exec();
    if (buttons == MsgButtons::YesNo)
        return r == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    return MsgAnswer::Ok;
}

void QtUi::beep(int soundId)
{
    // The freedesktop sound themes know these events; without a player the
    // plain desktop beep stands in.
    const char *event = "bell";
    switch (soundId) {
    case BeepHand: event = "dialog-error"; break;
    case BeepQuestion: event = "dialog-question"; break;
    case BeepExclamation: event = "dialog-warning"; break;
    case BeepAsterisk: event = "dialog-information"; break;
    default: break;
    }
    static const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!player.isEmpty() && QProcess::startDetached(player, {QStringLiteral("-i"), QString::fromLatin1(event)}))
        return;
    QApplication::beep();
}

void QtUi::restoreApp()
{
    if (m_main && m_main->isMinimized())
        m_main->showNormal();
}

void QtUi::bringToFront()
{
    if (!m_main)
        return;
    m_main->raise();
    m_main->activateWindow();
}

void QtUi::flash()
{
    if (m_main)
        QApplication::alert(m_main, 1000);
}

bool QtUi::isMinimized() const { return m_main && m_main->isMinimized(); }

void QtUi::minimizeApp()
{
    if (m_main)
        m_main->showMinimized();
}

int QtUi::showModal(QObject *window)
{
    const ModalScope open(*this);
    if (auto *dlg = qobject_cast<QDialog *>(window))
        return dlg->exec();
    return 0;
}

void QtUi::help(int context)
{
    // Help is HTML shipped inside the program: a page per window, an anchor
    // per context number. The viewer is not modal, and it belongs to the
    // window in front, so that it scrolls and closes while a modal window
    // (the Message Inbox, the read window) is open.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_main;
    if (m_help && m_help->parentWidget() != owner) {
        m_help->setParent(owner, m_help->windowFlags());
    } else if (!m_help) {
        m_help = new QDialog(owner);
        m_help->setObjectName(QStringLiteral("HelpViewer"));
        m_help->setWindowTitle(QStringLiteral("Norvane Help"));
        m_help->setModal(false);
        m_help->resize(560, 480);
        auto *layout = new QVBoxLayout(m_help);
        auto *browser = new QTextBrowser(m_help);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        layout->addWidget(browser);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_help);
        buttons->setObjectName(QStringLiteral("HelpButtons"));
        QObject::connect(buttons, &QDialogButtonBox::rejected, m_help.data(), &QDialog::reject);
        layout->addWidget(buttons);
    }
    auto *browser = m_help->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    const HelpTopic topic = helpTopic(context);
    static const QStringList dirs = helpPageDirs(QApplication::applicationDirPath());
    const Files files;
    const QUrl url = helpPageUrl(files, dirs, topic);
    browser->setSource(url);
    if (!topic.anchor.isEmpty())
        browser->scrollToAnchor(topic.anchor);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    browser->setFocus();
}

} // namespace nv
