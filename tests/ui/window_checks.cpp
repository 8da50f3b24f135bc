#include "window_checks.h"

#include <QMap>
#include <QSizeGrip>

#include <algorithm>

#include <utility>
#include <vector>

int press(QDialog *dlg, const char *button)
{
    dlg->setResult(0);
    auto *b = dlg->findChild<QAbstractButton *>(QString::fromLatin1(button));
    EXPECT_NE(b, nullptr) << button;
    if (b)
        b->click();
    return dlg->result();
}

bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    const bool active = QTest::qWaitForWindowActive(w);
    EXPECT_TRUE(active) << w->objectName().toStdString();
    return active;
}

QStringList tabChain(QWidget *start, int limit)
{
    QStringList out;
    start->setFocus(Qt::TabFocusReason);
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return out;
    out.append(w->objectName());
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (!w || w == start)
            break;
        out.append(w->objectName());
    }
    return out;
}

QStringList duplicateMnemonics(QWidget *window, const QStringList &sharedWithMenus)
{
    QMap<QChar, QStringList> used;
    QMap<QChar, int> menus; // titles of the menu bar per letter
    auto note = [&used](const QString &text) {
        const QChar m = nv::mnemonicOf(text);
        if (!m.isNull())
            used[m].append(text);
        return m;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            note(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            note(l->text());
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *a : bar->actions())
                ++menus[note(a->text())];
    }
    QStringList out;
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const QStringList &captions = it.value();
        if (captions.size() < 2)
            continue;
        // One button sharing its letter with one menu title, allowed by name.
        const bool allowed = captions.size() == 2 && menus.value(it.key()) == 1
                             && std::any_of(captions.cbegin(), captions.cend(),
                                            [&](const QString &c) { return sharedWithMenus.contains(c); });
        if (!allowed)
            out.append(QString(it.key()) + QStringLiteral(": ") + captions.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList controlsOutOfSight(QWidget *window)
{
    QStringList out;
    std::vector<std::pair<QString, QRect>> placed; // the client area's own controls
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QWidget *p = w->parentWidget();
        const QRect r = w->geometry();
        // The menu bar and the size grip are the window's own furniture.
        const bool own = p == window && !qobject_cast<QMenuBar *>(w) && !qobject_cast<QSizeGrip *>(w);
        if (w->objectName().isEmpty() && !own)
            continue;
        const QString name = w->objectName().isEmpty()
                                 ? QStringLiteral("(%1)").arg(QString::fromLatin1(w->metaObject()->className()))
                                 : w->objectName();
        if (!QRect(QPoint(0, 0), p->size()).contains(r))
            out.append(name + QStringLiteral(" is cut off"));
        if (!own)
            continue;
        if (r.width() <= 0 || r.height() <= 0)
            out.append(name + QStringLiteral(" has no size"));
        for (const auto &[other, at] : placed)
            if (at.intersects(r))
                out.append(other + QStringLiteral(" covers ") + name);
        placed.emplace_back(name, r);
    }
    return out;
}

void expectEveryControlShownAtMinimumSize(QWidget *window)
{
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
    QApplication::processEvents();
    EXPECT_EQ(controlsOutOfSight(window), QStringList()) << window->objectName().toStdString();
}
