#include "store/sent_at.h"

#include "store/helpers.h"

namespace nv {

namespace {
constexpr int kSentAtWidth = 22;
} // namespace

QString SentAt(const QDateTime &t)
{
    // Fixed separators and ASCII digits, whatever the locale: the stored
    // form must sort as text on every workstation.
    if (!t.isValid())
        return QString();
    const QDate d = t.date();
    const QTime tm = t.time();
    // Written digit by digit: a send fills one record per recipient.
    char out[19];
    auto digits = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = char('0' + value % 10);
    };
    digits(0, qBound(0, d.year(), 9999), 4);
    out[4] = '/';
    digits(5, d.month(), 2);
    out[7] = '/';
    digits(8, d.day(), 2);
    out[10] = ' ';
    digits(11, tm.hour(), 2);
    out[13] = ':';
    digits(14, tm.minute(), 2);
    out[16] = ':';
    digits(17, tm.second(), 2);
    return QString::fromLatin1(out, sizeof out);
}

// An empty date stays empty (records converted from the oldest layouts may
// carry none); rearranging it would show a bare "//".
QString ShowDateTime(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    return (DateYmdToMdy(stored) + stored.mid(10)).left(kSentAtWidth);
}

QString StoreDateTime(const QString &shown)
{
    if (shown.isEmpty())
        return QString();
    return (DateMdyToYmd(shown) + shown.mid(10)).left(kSentAtWidth);
}

} // namespace nv
