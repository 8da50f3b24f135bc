/*
 * Checks a window for clipped or overlapping controls. expectNothingClipped gathers the visible
 * controls of the window itself, records a gtest failure for each one reaching past the window's
 * rect or whose caption is wider than textRoom allows, then compares every pair with the same
 * parent for overlap. isControl decides which widgets count; captionOf and shownText give the text
 * to measure. Failures are EXPECTs, so a single call reports all problems, each tagged with where.
 */
#pragma once
// Whether a window shows every control whole: each visible control lies
// inside the window, no two visible controls of one parent overlap, and
// the caption of every label, button and field fits its control.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

namespace window_layout {

inline bool isControl(const QWidget *w)
{
    // A scroll area whose direct parent is itself a scroll area is left out, so only the outer one
    // is checked.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QAbstractScrollArea *>(w->parentWidget()));
}

// Drops mnemonic markers, so "&OK" is measured as "OK"; both characters of a "&&" are removed too.
inline QString shownText(QString text) { return text.remove(QLatin1Char('&')); }

// What the caption needs beyond its text: a button's frame and margins, a
// field's frame.
inline int textRoom(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 - 4;
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->width() - (e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0) - 4;
    // Labels, combo boxes and scroll areas get their whole width.
    return w->width();
}

inline QString captionOf(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return shownText(l->text());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return shownText(b->text());
    // A field's text is measured as typed: an '&' there is shown as it is.
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return QString();
}

inline void expectNothingClipped(QWidget *window, const char *where)
{
    SCOPED_TRACE(where);
    const QRect inside = window->rect();
    std::vector<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Skipped: widgets hidden relative to the window, non-controls, menu bars, and widgets
        // inside another top-level window such as a child dialog.
        if (!w->isVisibleTo(window) || !isControl(w) || qobject_cast<QMenuBar *>(w) || w->window() != window)
            continue;
        controls.push_back(w);
        // mapTo gives the position in window coordinates, so nested controls are checked against
        // the window rect directly.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString() << " leaves the window: ("
                                        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                        << ") of " << inside.width() << "x" << inside.height();
        const QString caption = captionOf(w);
        if (!caption.isEmpty()) {
            const int need = w->fontMetrics().horizontalAdvance(caption);
            EXPECT_LE(need, textRoom(w)) << w->objectName().toStdString() << " cuts \"" << caption.toStdString() << "\"";
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            // Geometries of different parents lie in different coordinate systems, so only
            // siblings are compared.
            if (a->parentWidget() != b->parentWidget())
                continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " and " << b->objectName().toStdString() << " overlap";
        }
}

} // namespace window_layout
