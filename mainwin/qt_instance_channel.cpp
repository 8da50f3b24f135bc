#include "mainwin/qt_instance_channel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace nv {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}

QtInstanceChannel::QtInstanceChannel(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

bool QtInstanceChannel::listen(std::function<void()> onRaise)
{
    m_onRaise = std::move(onRaise);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the instance lock gets here: a socket of that name
    // is one a copy that died left behind.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine())
                    return;
                if (s->readLine(64) == kRaise && m_onRaise)
                    m_onRaise();
                s->write("ok\n");
                s->flush();
            });
        }
    });
    return true;
}

bool QtInstanceChannel::askToRaise(const QString &name, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The running copy may still be starting: it listens once its lock is taken.
    while (t.elapsed() < timeoutMs) {
        QLocalSocket s;
        s.connectToServer(name);
        if (s.waitForConnected(500)) {
            s.write(kRaise);
            s.waitForBytesWritten(500);
            return s.waitForReadyRead(int(std::max<qint64>(timeoutMs - t.elapsed(), 100))) &&
                   s.readLine(8) == "ok\n";
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace nv
