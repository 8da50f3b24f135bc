/*
 * Pure list logic for the multiple-recipient window, apart from the presence query and dispatch.
 * SplitPreset parses the opener's ";"-separated presets, FillLists sorts users and groups into the
 * offered list or the preset lists, and MoveSelected moves rows between two lists. SortedPosition
 * keeps each destination in nameSortKey order. SendToLists runs the send checks and then dispatch
 * with the three lists.
 */
#include "compose/create_msg_multi.h"

#include "compose/compose_texts.h"
#include "compose/dispatch.h"
#include "compose/send_checks.h"
#include "directory/groups.h"
#include "directory/name_order.h"
#include "directory/users_and_groups.h"
#include "mainwin/presence.h"
#include "platform/ui.h"
#include "platform/workstation.h"

#include <QSet>

#include <algorithm>

namespace nv {

namespace texts = compose_texts;

namespace {

// Blanks and control characters both count as padding around a preset name.
bool isTrimmed(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

QString trimBlanksAndControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s.at(b)))
        ++b;
    while (e > b && isTrimmed(s.at(e - 1)))
        --e;
    // For "  ann\t" this gives "ann"; a string made only of padding gives an empty string.
    return s.mid(b, e - b);
}

void sortNames(QStringList &names) { sortByName(names, [](const QString &n) { return n; }); }

} // namespace

QStringList SplitPreset(const QString &preset)
{
    QStringList out;
    const QStringList pieces = preset.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString name = trimBlanksAndControls(pieces.at(i));
        // Every piece before a ";" counts, even an empty one (it matches no
        // name); after the last ";" only a name.
        if (i + 1 < pieces.size() || !name.isEmpty())
            out.append(name);
    }
    return out;
}

MultiLists FillLists(Workstation &ws, const UsersAndGroups &dir, const MultiPresets &presets, bool activeOnly)
{
    const auto toSet = [](const QString &preset) {
        const QStringList names = SplitPreset(preset);
        // As a set, a name repeated in one preset is placed only once.
        return QSet<QString>(names.begin(), names.end());
    };
    const QSet<QString> to = toSet(presets.PresetTo), cc = toSet(presets.PresetCc), bcc = toSet(presets.PresetBcc);

    MultiLists l;
    // Returns whether the name was in a preset.
    const auto place = [&](const QString &name) {
        const bool inTo = to.contains(name), inCc = cc.contains(name), inBcc = bcc.contains(name);
        if (inTo)
            l.SendToList.append(name);
        if (inCc)
            l.SendCcList.append(name);
        if (inBcc)
            l.SendBccList.append(name);
        return inTo || inCc || inBcc;
    };
    QStringList offered;
    for (const TUserRec &u : dir.UsersArr)
        if (!place(u.UserName))
            offered.append(u.UserName);
    // Only the offered users are asked about; a user placed from a preset stays whatever the
    // presence answer.
    if (activeOnly) {
        // The answers are read by the same index as offered.
        const std::vector<bool> in = UsersLoggedIn(ws, offered);
        QStringList active;
        for (qsizetype i = 0; i < offered.size(); ++i)
            if (in[size_t(i)])
                active.append(offered[i]);
        offered = active;
    }
    l.UsersList = offered;
    // Groups come after the presence filter: with activeOnly they are never offered, yet a preset
    // group is still placed.
    for (const TGroupRec &g : dir.GroupsArr) {
        const QString name = groupRecipientText(g.GroupName);
        if (!place(name) && !activeOnly)
            l.UsersList.append(name);
    }
    for (QStringList *list : {&l.UsersList, &l.SendToList, &l.SendCcList, &l.SendBccList})
        sortNames(*list);
    return l;
}

qsizetype SortedPosition(const QStringList &list, const QString &name)
{
    const QByteArray key = nameSortKey(name);
    // After the names that sort equal: a name moved in lands behind its equals.
    const auto it = std::upper_bound(list.begin(), list.end(), key,
                                     [](const QByteArray &k, const QString &n) { return k < nameSortKey(n); });
    // For a list sorting as a, b, b, a new b goes to index 3, behind its equals. The list must
    // already be sorted by nameSortKey.
    return it - list.begin();
}

ListMove MoveSelected(const QStringList &source, const QList<int> &selectedRows, const QStringList &destination)
{
    ListMove m{source, destination, -1};
    QList<int> rows;
    for (int r : selectedRows)
        if (r >= 0 && r < source.size() && !rows.contains(r))
            rows.append(r);
    // Rows out of range and duplicate rows are dropped, and the rest are sorted, before anything
    // is taken.
    std::sort(rows.begin(), rows.end());
    const int first = rows.isEmpty() ? -1 : rows.first();
    // From the last selected entry to the first, as the list is walked.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QString name = m.source.takeAt(*it);
        m.destination.insert(SortedPosition(m.destination, name), name);
    }
    if (!m.source.isEmpty())
        m.select = std::clamp(first, 0, int(m.source.size()) - 1);
    return m;
}

MultiSend SendToLists(Workstation &ws, UsersAndGroups &dir, const QStringList &to, const QStringList &cc,
                      const QStringList &bcc, bool urgent, bool receipt, const QStringList &body)
{
    if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) {
        ws.ui.plain(texts::NoRecipients);
        return MultiSend::NotSent;
    }
    // Only the To list goes to the not-logged-in question.
    if (!textCanBeSent(ws.ui, body) || !confirmAwayRecipient(ws, to, urgent))
        return MultiSend::NotSent;
    const DispatchResult sent = SendMessage(ws, dir, kMultiRecipientCaller, to, cc, bcc, urgent, receipt, body);
    return sent == DispatchResult::Yes ? MultiSend::Sent : MultiSend::NotSent;
}

} // namespace nv
