#pragma once
// One workstation's desktop client in a test: its home directory holds
// NV_CUSTOM.INI (pointing at NORVANE.INI beside it) and the local directory;
// the main window is made with the home directory as the working directory,
// as the program is started there.
#include "directory/user_rec.h"
#include "mainwin/nv_main_form.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

class Desk {
public:
    explicit Desk(QString home) : m_home(std::move(home)) { QDir().mkpath(m_home + QStringLiteral("/local/mailbox")); }
    ~Desk() { form.reset(); }

    const QString &home() const { return m_home; }
    QString path(const QString &name) const { return m_home + QLatin1Char('/') + name; }
    QString local() const { return path(QStringLiteral("local")); }
    QString mailbox(const QString &name = QString()) const
    {
        return path(QStringLiteral("local/mailbox")) + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }

    // NORVANE.INI for user on network net (no settings at all when user is empty).
    void writeSettings(const QString &net, const QString &user, const QByteArray &extra = QByteArray())
    {
        QDir().mkpath(mailbox());
        if (user.isEmpty())
            return;
        write(path("NORVANE.INI"), "[Settings]\r\nVersion=3.0\r\nUserName=" + user.toUtf8() + "\r\n[User-" +
                                       user.toUtf8() + "]\r\nServerDir=" + QFile::encodeName(net) +
                                       "\r\nLocalDir=" + QFile::encodeName(local()) + "\r\n" + extra);
    }

    nv::TNvMainForm &open()
    {
        write(path("NV_CUSTOM.INI"), "[Settings]\r\nINIFolder=" + QFile::encodeName(m_home) + "\r\n");
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(m_home);
        form = std::make_unique<nv::TNvMainForm>(st.ws, st.dir);
        QDir::setCurrent(cwd);
        return *form;
    }
    template <class T> T *find(const char *name) const { return form->findChild<T *>(QString::fromLatin1(name)); }

    static void write(const QString &file, const QByteArray &data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(data);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    Station st;
    std::unique_ptr<nv::TNvMainForm> form;

private:
    QString m_home;
};
