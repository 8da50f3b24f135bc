#pragma once
// What every composing window checks before a send writes anything: text
// the files cannot hold (they keep Windows-1252, which older clients read),
// and an urgent message to one recipient who is away.
#include <QString>
#include <QStringList>

namespace nv {

class Ui;
class Workstation;

// False, after a box naming the characters, when the message text holds
// characters that cannot be sent; nothing is written then.
bool textCanBeSent(Ui &ui, const QStringList &body);

// A recipient as chosen from a list: false, after a box, when its name
// cannot be written in the files (a group named on a newer file server).
bool nameCanBeSent(Ui &ui, const QString &name);

// The not-logged-in question, asked when the message is urgent and goes to
// exactly one To name whom UserLoggedIn does not find (a group never is).
// False when the user answered No.
bool confirmAwayRecipient(Workstation &ws, const QStringList &toNames, bool urgent);

} // namespace nv
