#pragma once
// The local channel between copies of the client for one user: the running
// copy listens, a later copy asks it to come to the front.
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace nv {

class QtInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit QtInstanceChannel(QString name, QObject *parent = nullptr);

    // The running copy: onRaise runs for every later start. A channel left
    // by a copy that died is replaced. False when it cannot listen.
    bool listen(std::function<void()> onRaise);

    // A later copy: true when the running copy took the request.
    static bool askToRaise(const QString &name, int timeoutMs = 3000);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_onRaise;
};

} // namespace nv
