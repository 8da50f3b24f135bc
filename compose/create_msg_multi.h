#pragma once
// The multiple-recipient window's logic: the four lists built from the
// users, the groups and the opener's presets, the moves between them, and
// the send through dispatch with this window's options (every recipient,
// then the Outbox copy). The window (TfrmCreateMsgMulti) only shows what
// these decide.
#include <QList>
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;
struct UsersAndGroups;

// What an opener sets before it shows the window: names separated by ";".
struct MultiPresets {
    QString PresetTo, PresetCc, PresetBcc;
    bool operator==(const MultiPresets &) const = default;
};

// The names of a preset: split at every ";", blanks and control
// characters trimmed; every piece followed by ";" counts, and the piece
// after the last ";" when it is not empty.
QStringList SplitPreset(const QString &preset);

struct MultiLists {
    QStringList UsersList, SendToList, SendCcList, SendBccList; // each sorted
    bool operator==(const MultiLists &) const = default;
};

// FillLists: users (in UsersArr's order), then groups ("(g)" + name); a name
// in a preset goes into that preset's list (a name in two presets into
// both) and is not offered in UsersList; any other name is offered, with
// activeOnly only the users UserLoggedIn finds and no groups. A preset name
// that matches no user or group is dropped.
MultiLists FillLists(Workstation &ws, const UsersAndGroups &dir, const MultiPresets &presets, bool activeOnly);

// Where a name goes in a sorted list.
qsizetype SortedPosition(const QStringList &list, const QString &name);

// MoveSelected and SetItem of one move button or double click: the selected
// rows of source go into destination (which stays sorted); the row then
// selected in source is the first selected row's place, held inside the
// list (-1 when the list is empty).
struct ListMove {
    QStringList source, destination;
    int select = -1;
};
ListMove MoveSelected(const QStringList &source, const QList<int> &selectedRows, const QStringList &destination);

// SendToLists: a recipient, text the files can hold, the not-logged-in
// question (one To entry only); then every To, Cc and Bcc entry and the
// Outbox copy. Sent when the window closes with OK; otherwise it stays
// open (after a refused name the focus goes to UsersList).
enum class MultiSend { NotSent, Sent };
MultiSend SendToLists(Workstation &ws, UsersAndGroups &dir, const QStringList &to, const QStringList &cc,
                      const QStringList &bcc, bool urgent, bool receipt, const QStringList &body);

} // namespace nv
