/*
 * Gives the UI tests their ways to act on real Qt windows and to inspect them. The acting helpers
 * press a named button, show and activate a window, and walk the Tab order. The inspecting helpers
 * collect shortcut letters used by more than one caption, and widgets that are clipped, leave the
 * window, have no size, overlap or cut their caption. Problems come back as readable strings in a
 * list, so an EXPECT_EQ against an empty list prints each one.
 * expectEveryControlShownAtMinimumSize first shrinks the window to its minimum, then runs the
 * layout check.
 */
#include "window_checks.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QSizeGrip>
#include <QStyle>

#include <algorithm>

#include <utility>
#include <vector>

int press(QDialog *dlg, const char *button)
{
    // Resetting the result first makes a button that does not close the dialog return 0 instead of
    // a result left over from an earlier press.
    dlg->setResult(0);
    auto *b = dlg->findChild<QAbstractButton *>(QString::fromLatin1(button));
    // A missing button is a non-fatal failure; nothing is clicked and 0 comes back.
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
    // Waits for the window system to report the window active; on timeout this is false and the
    // test records a failure naming the window.
    const bool active = QTest::qWaitForWindowActive(w);
    EXPECT_TRUE(active) << w->objectName().toStdString();
    return active;
}

// Gives focus to start, then presses Tab up to limit times, stopping when focus is lost or comes
// back to start. With A, B, C, D focusable and limit 3, the result is A, B, C, D. The loop
// compares against start itself, so if start passes its focus to a child, the chain only ends at
// limit.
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
    // used maps each letter to every caption that carries it; menus counts how many menu-bar
    // titles use each letter.
    QMap<QChar, QStringList> used;
    QMap<QChar, int> menus; // titles of the menu bar per letter
    // Returns the letter, or a null one for a caption without a mnemonic, so the menu-bar loop can
    // count titles under it.
    auto note = [&used](const QString &text) {
        const QChar m = nv::mnemonicOf(text);
        if (!m.isNull())
            used[m].append(text);
        return m;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Skips hidden widgets and those belonging to another top-level window, such as child
        // dialogs.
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

namespace {

// The controls a user reads or works: their text must fit them.
bool isControl(const QWidget *w)
{
    // A scroll area counts only when its parent is not itself a scroll area.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || (qobject_cast<const QAbstractScrollArea *>(w)
               && !qobject_cast<const QAbstractScrollArea *>(w->parentWidget()));
}

// The room a caption has: a button's frame and margins, a field's frame
// taken off.
int textRoom(const QWidget *w)
{
    // Button example: width 80 with a button margin of 6 leaves 80 - 6 - 4 = 70 pixels. Because of
    // integer division, an odd margin takes off one pixel less.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 - 4;
    // Field example: a framed edit 100 wide with frame width 1 leaves 100 - 2 - 4 = 94 pixels.
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->width() - (e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0)
               - 4;
    return w->width();
}

QString captionOf(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return QString(l->text()).remove(QLatin1Char('&'));
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return QString(b->text()).remove(QLatin1Char('&'));
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return QString();
}

// Record of a widget already checked, kept so later siblings can be tested against it for overlap.
struct Placed {
    QString name;
    const QWidget *parent;
    QRect at;
    bool own;     // one of the client area's own widgets
    bool control; // a label, button, field or list
};

} // namespace

QStringList controlsOutOfSight(QWidget *window)
{
    QStringList out;
    std::vector<Placed> placed;
    const QRect inside = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Children whose names begin with qt_ are Qt's own internals and are not checked.
        if (!w->isVisibleTo(window) || w->window() != window || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QWidget *p = w->parentWidget();
        const QRect r = w->geometry();
        // The menu bar and the size grip are the window's own furniture.
        const bool own = p == window && !qobject_cast<QMenuBar *>(w) && !qobject_cast<QSizeGrip *>(w);
        const bool control = isControl(w) && !qobject_cast<QMenuBar *>(w);
        // Unnamed widgets are checked only when they are direct client widgets or controls; they
        // are then named by their class, as in "(QLabel)".
        if (w->objectName().isEmpty() && !own && !control)
            continue;
        const QString name = w->objectName().isEmpty()
                                 ? QStringLiteral("(%1)").arg(QString::fromLatin1(w->metaObject()->className()))
                                 : w->objectName();
        // "Cut off" is judged against the parent's rectangle. Only a control that fits its parent
        // is then tested against the whole window, in window coordinates.
        if (!QRect(QPoint(0, 0), p->size()).contains(r))
            out.append(name + QStringLiteral(" is cut off"));
        else if (control && !inside.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            out.append(name + QStringLiteral(" leaves the window"));
        if (own && (r.width() <= 0 || r.height() <= 0))
            out.append(name + QStringLiteral(" has no size"));
        if (control) {
            // A button as wide as its own size hint shows its caption whole.
            const auto *b = qobject_cast<const QAbstractButton *>(w);
            const QString caption = captionOf(w);
            // A button at least as wide as its size hint is exempt, because textRoom only
            // estimates the space available.
            if (!caption.isEmpty() && w->fontMetrics().horizontalAdvance(caption) > textRoom(w)
                && !(b && b->width() >= b->sizeHint().width()))
                out.append(name + QStringLiteral(" cuts \"") + caption + QLatin1Char('"'));
        }
        if (!own && !control)
            continue;
        // Overlap is reported only between siblings of the same category. The widget met earlier
        // in findChildren order is named as the one covering.
        for (const Placed &other : placed)
            if (other.parent == p && ((own && other.own) || (control && other.control)) && other.at.intersects(r))
                out.append(other.name + QStringLiteral(" covers ") + name);
        placed.push_back({name, p, r, own, control});
    }
    return out;
}

void expectEveryControlShownAtMinimumSize(QWidget *window)
{
    // Uses the larger of the layout's minimum hint and any explicit minimum. processEvents lets
    // the layout place the children before they are measured.
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
    QApplication::processEvents();
    EXPECT_EQ(controlsOutOfSight(window), QStringList()) << window->objectName().toStdString();
}
