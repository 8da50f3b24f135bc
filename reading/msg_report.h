#pragma once
// What the printout of a message shows: the three header values as the read
// window shows them, and the body as the message's text file holds it.
#include <QString>
#include <QStringList>

namespace nv {

class Files;
class Ui;
struct ReadMsgContent;

struct MsgReport {
    QString toName;   // lblToName: the To list
    QString fromName; // lblFromName: the sender
    QString recdDate; // lblRecdDate: the send time in display form
    QStringList body; // memoMessage: the lines of the text file
};

// The printout of the message the read window shows (its ToList, SentFrom,
// SentOn and MsgTextPath). The body comes from the text file, not from the
// window's memo: no text file, or one that is gone, gives an empty body; one
// that cannot be read is reported, and the header still prints.
MsgReport BuildMsgReport(Files &files, Ui &ui, const ReadMsgContent &shown);

} // namespace nv
