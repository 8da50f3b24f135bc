#pragma once
// The size of a resizable window in its own section of the settings file
// ("Height" and "Width"): read when the window is made, never below the
// size at which all its controls show, and written once for each change of
// size, without a sync (a lost size costs nothing).
#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace nv {

class Workstation;

class StoredGeometry : public QObject {
    Q_OBJECT
public:
    // Applies the stored size at once (the window's size hint when none is
    // stored), raised to the window's minimum size.
    StoredGeometry(Workstation &ws, QWidget *window, QString section);

    const QString &section() const { return m_section; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    Workstation &m_ws;
    QWidget *m_window;
    QString m_section;
    QSize m_written;
};

} // namespace nv
