#pragma once
// The read window's work on files: the message it shows, loading texts and
// the quick replies, the copy it saves into a folder (or the read-inbox for
// "Mark As Read"), and what a reply starts with. The window itself only
// holds controls and flags.
#include "reading/folder_write.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QSet>

#include <optional>

namespace nv {

class Workstation;
struct FolderMsgs;
struct ReceiptResult;

// A message waiting in the queue as it was listed: its info file, the text
// file that info file named then (none for a message that carried its text
// inside), its sender and its time.
struct QueuedMsgId {
    QString infoFile; // bare names
    QString textFile;
    QString fromUser;
    QString sentAt;
    QString key() const { return infoFile + QLatin1Char('/') + textFile; }
};

// Failures that would come back at every tick or every reading (a receipt
// to a full queue, a queue file that cannot be deleted) are reported once
// per message in a run; the work itself is tried again each time.
class ReportedOnce {
public:
    bool seen(const QString &key) const { return m_keys.contains(key); }
    void remember(const QString &key) { m_keys.insert(key); }

private:
    QSet<QString> m_keys;
};

// What the read window shows. An opener fills it; the window's commands
// work from it.
struct ReadMsgContent {
    QString SentFrom;       // sender's user name
    QString SentOn;         // send time in display form ("mm/dd/yyyy hh:mm:ss")
    bool urgent = false;    // UrgentFld reads "URGENT!"
    QString ToList;         // names, each followed by ";"
    QString CcList;
    QString BccList;        // kept hidden
    QStringList InMessage;  // the lines of the text
    QString MsgTextPath;    // full path of the text file shown; "" when none
    bool textCut = false;   // the file holds more than kMaxMsgTextBytes: only those are shown
    bool receiptOwed = false; // SendReceiptBox: a receipt goes out at the first activation
    // The text as it was read (a message that carried its text inside: that
    // text): a copy gets these very bytes. Nothing when there is no text.
    std::optional<QByteArray> textBytes;
    // A new message: where it waits in the queue. Nothing for a message of
    // a folder or of the read-inbox.
    std::optional<QueuedMsgId> queued;
};

// How the read window was left: what its opener does with the message it
// listed. The documented flags are read from it by name.
struct ReadOutcome {
    enum class Left {
        Exit,         // "E&xit": the message stays where it is listed
        KeepAsNew,    // "Keep As &New": a new message stays new
        Deleted,      // delete, or Yes to the delete question
        Saved,        // saved into a folder the user picked
        MarkedAsRead, // "&Mark As Read": written into the read-inbox
    };
    Left left = Left::Exit;
    bool receiptSent = false; // a receipt went out during the showing

    // The message is to leave the folder (or queue) it was listed in.
    bool MsgRemoved() const { return left == Left::Deleted || left == Left::Saved || left == Left::MarkedAsRead; }
    bool MsgSaved() const { return left == Left::Saved; }
    bool KeepAsNew() const { return left == Left::KeepAsNew; }
    bool MarkedAsRead() const { return left == Left::MarkedAsRead; }
};

namespace read_msg {

// A text's lines as a memo holds them: a line ends at CR LF, CR or LF; a
// break at the very end makes no empty last line. Windows-1252 bytes.
QStringList splitTextLines(const QByteArray &ansiText);
QStringList splitTextLines(const QString &text);

// The lines of a message text file, of its first kMaxMsgTextBytes at most
// (*cut tells that there was more); nothing when it cannot be read (a link,
// a special file, a missing one), which is reported as firstPiece + path +
// "\".".
std::optional<QStringList> LoadTextLines(Workstation &ws, const QString &path, const QString &firstPiece,
                                         bool *cut = nullptr);
// The same file's bytes, as the copies of it are written.
std::optional<QByteArray> LoadTextBytes(Workstation &ws, const QString &path, const QString &firstPiece,
                                        bool *cut = nullptr);

// Whether the queue info file of id still holds that message: it names the
// same text file, from the same sender at the same time.
// Another copy of the user's may have filed it, and a new message taken its
// number: nothing is deleted or rewritten for a message that is gone.
// Nothing is reported.
bool StillQueued(Workstation &ws, const QueuedMsgId &id);

// The lines of a short list the network directory shares (quick replies,
// telephone actions), each cut to maxLen characters, in file order. A
// missing file gives none without a word; one that cannot be read is
// reported as firstPiece + path + "\".".
QStringList LoadShortLines(Workstation &ws, const QString &fileName, int maxLen, const QString &firstPiece);

// The quick replies of ServerDir/qreplys.txt: the first 81 characters of
// every line, in file order. A missing file gives none without a word; one
// that cannot be read is reported.
QStringList LoadQuickReplys(Workstation &ws);

// The main window's read command for entry index of its folder: the
// entry's TextFileName is reduced to the bare name and stored back; the
// text comes from the mailbox directory when the file exists (empty
// otherwise). No receipt is owed for a folder message. Nothing when the
// file exists but cannot be read (reported).
std::optional<ReadMsgContent> ContentFromFolderRecord(Workstation &ws, FolderMsgs &folder, int index);

// The read window's WriteMsgToFolder: a copy of the message shown, with a
// text file of its own holding the text byte for byte, filed into target
// ("Deleted" and "Outbox" stand for the user's own files). Failures are
// reported; nothing is left behind by them. For a new message: Gone when it
// has left the queue meanwhile (nothing is written), and Written without a
// second copy when target holds it already.
FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, const ReadMsgContent &msg);

// The receipt owed for msg, read by the signed-in user. A receipt that does
// not go out is reported the first time only; it is tried again at every
// reading until it goes out.
ReceiptResult SendReceiptFor(Workstation &ws, const ReadMsgContent &msg, ReportedOnce &reported);

// What a reply opens the multiple-recipient window with.
enum class ReplyMode { Reply, ReplyAll };
struct ReplyRequest {
    QStringList memoMessage; // prefix, then ">" before the first quoted line
    QString PresetTo, PresetCc, PresetBcc;
};
ReplyRequest ReplyToMsg(const QString &prefix, ReplyMode mode, const ReadMsgContent &msg);

} // namespace read_msg
} // namespace nv
