#pragma once
// The desktop's message boxes, beeps and attention calls.
#include "platform/ui.h"

#include <QDialog>
#include <QPointer>

class QWidget;

namespace nv {

class QtUi final : public Ui {
public:
    QtUi();

    // The window boxes are centred on and attention goes to.
    void setMainWindow(QWidget *w) { m_main = w; }

    MsgAnswer message(MsgKind kind, const QString &text, MsgButtons buttons) override;
    void beep(int soundId) override;
    void restoreApp() override;
    void bringToFront() override;
    void flash() override;
    bool isMinimized() const override;
    void minimizeApp() override;
    int showModal(QObject *window) override;
    void help(int context) override;

    // The shipped page that holds a help context.

private:
    QWidget *m_main = nullptr;
    QPointer<QDialog> m_help;
};

} // namespace nv
