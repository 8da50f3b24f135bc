#include "window_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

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

namespace {

QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

} // namespace

QStringList duplicateMnemonics(QWidget *window)
{
    QMap<QChar, QStringList> used;
    auto note = [&used](const QString &text) {
        const QChar m = mnemonicOf(text);
        if (!m.isNull())
            used[m].append(text);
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
                note(a->text());
    }
    QStringList out;
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        if (it.value().size() > 1)
            out.append(QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    return out;
}

QStringList controlsOutOfSight(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QWidget *p = w->parentWidget();
        if (!QRect(QPoint(0, 0), p->size()).contains(w->geometry()))
            out.append(w->objectName());
    }
    return out;
}
