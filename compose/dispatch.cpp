#include "compose/dispatch.h"

#include "directory/groups.h"
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "store/sent_at.h"

#include <cerrno>
#include <optional>
#include <vector>

namespace nv {

namespace texts = compose_texts;

namespace {

constexpr int kUserNameLen = 16;
constexpr int kListTextLen = 255;
// Exclusive creations of a text file before it is given up; a clash needs
// another writer to take the very name drawn a moment before.
// Numbered copies of an unreadable Outbox kept beside it.
constexpr int kMaxOutboxCopies = 99;

qint32 option(bool on) { return on ? kOptionOn : kOptionOff; }

QString infoWriteMessage(const QString &routine, const QString &path)
{
    return texts::ErrorIn + routine + texts::InfoFileWrite + path + texts::PathEndNotSaved;
}

QString textWriteMessage(const QString &routine, const QString &path)
{
    return texts::ErrorIn + routine + texts::TextFileWrite + path + texts::PathEndNotSaved;
}

// What an existing Outbox file holds, read as the caller reads it.
struct OutboxRead {
    size_t count = 0;              // the records it holds
    std::vector<TMsgInfoRec> recs; // those records when converted
    qsizetype keptBytes = 0;       // the leading bytes that are whole records (no conversion)
    bool converted = false;        // recs came from an older layout
    bool dropped = false;          // the file's contents could not be carried over
};

OutboxRead readOutbox(Workstation &ws, const DispatchCaller &caller, const QString &path, const QByteArray &bytes)
{
    OutboxRead out;
    qsizetype off = 0;
    bool stopped = false;
    while (off < bytes.size()) {
        // A file holding more than the capacity counts as full.
        if (caller.outboxCapacity > 0 && out.count >= size_t(caller.outboxCapacity))
            break;
        // Records of this layout are carried over as they are: only counted.
        if (!isCurrentMsgInfoRec(bytes, off)) {
            stopped = true;
            break;
        }
        ++out.count;
        off += kMsgInfoRecSize;
    }
    out.keptBytes = off;
    if (!stopped)
        return out;

    // The record that stopped the reading names the older layout.
    out.count = 0;
    out.keptBytes = 0;
    const QByteArray tag = leadingTag(bytes, off);
    if (tag == kTag26.toLatin1())
        LoadOldOutbox26(ws, path, out.recs);
    else if (tag == kTag25.toLatin1())
        LoadOldOutbox25(ws, path, out.recs);
    else
        ws.ui.error(caller.outboxUnreadable);
    out.count = out.recs.size();
    out.converted = !out.recs.empty();
    out.dropped = out.recs.empty();
    return out;
}

// Keeps the bytes of an Outbox that is about to be replaced by its new
// record alone, under a name no search of the program matches.
bool keepUnreadableOutbox(Workstation &ws, const QByteArray &bytes)
{
    for (int n = 1; n <= kMaxOutboxCopies; ++n) {
        const QString copy =
            Files::join(ws.mailboxDir(), ws.OutboxBase + QStringLiteral(".bad") + QString::number(n));
        if (ws.files.exists(copy))
            continue;
        switch (ws.files.publishExclusive(copy, bytes)) {
        case PublishResult::Published:
            return true;
        case PublishResult::Exists:
            continue;
        case PublishResult::Failed:
            return false;
        }
    }
    return false;
}

QString queueFailureMessage(const DispatchCaller &caller, const QString &user, const QueuePublish &pub)
{
    if (pub.status == QueuePublish::QueueFull)
        return texts::ErrorIn + caller.sendRoutine + texts::QueueFull1 + CutAtNul(user) + texts::QueueFull2;
    return infoWriteMessage(caller.sendRoutine, pub.path);
}

// The queue copies of a send action, written in two phases so that they
// share one sync instead of two each: first every recipient's text file and
// its info file under a temporary name, unsynced; then one sync; then each
// info file under its final name. A poller thus never finds an info file
// before both files are whole and durable. The failures wait with the
// copies, so that their boxes keep the recipients' order.
class QueueBatch {
public:
    QueueBatch(Workstation &ws, const DispatchCaller &caller)
        : m_ws(ws), m_caller(caller), m_queue(ws.queueDir()), m_held(ws.files, m_queue), m_numbers(ws.files, m_queue)
    {
    }

    // A recipient refused before anything is written.
    void refuse(const QString &message) { m_copies.push_back(Copy{{}, {}, {}, message}); }

    // Writes one recipient's files. False when the text file cannot be
    // created, which ends the send action (the copies before it still go).
    bool add(const QString &user, TMsgInfoRec rec, const QByteArray &text)
    {
        // Not synced: the batch syncs it together with the file that names it.
        const NewTextFile tf = CreateNewTextFile(m_ws.random, m_ws.files, m_queue, text, Sync::Deferred);
        if (!tf.ok) {
            m_copies.push_back(Copy{{}, {}, {}, textWriteMessage(m_caller.sendRoutine, tf.path)});
            return false;
        }
        rec.ToUser = user;
        rec.SentAt = SentAt(m_ws.clock.now());
        rec.TextFileName = tf.name;
        Copy copy{tf.path, {}, {}, {}};
        const QueuePublish prepared =
            PrepareQueueInfoFile(m_ws.files, m_queue, user, rec, Sync::Deferred, &copy.info, &m_numbers);
        copy.infoPath = prepared.path;
        if (prepared.status != QueuePublish::Published) {
            // Nothing will ever point to the text file: take it away again.
            m_ws.files.remove(tf.path);
            copy.textPath.clear();
            copy.failure = queueFailureMessage(m_caller, user, prepared);
        }
        m_copies.push_back(copy);
        return true;
    }

    // Code that shows boxes of its own is about to run (group loading):
    // publishes first when failures are known, so that theirs come first.
    // False as publish().
    bool publishKnownFailures()
    {
        for (const Copy &c : m_copies)
            if (!c.failure.isEmpty())
                return publish();
        return true;
    }

    // Syncs the files written, publishes every info file, then shows the
    // failures in order; the batch is empty afterwards. False when a text
    // file could not be made durable: as when it cannot be created, the send
    // action ends there and the copies after it are taken away.
    bool publish()
    {
        std::vector<Copy> copies;
        copies.swap(m_copies);
        QStringList written;
        for (const Copy &c : copies)
            if (!c.textPath.isEmpty())
                written << c.textPath << c.info.tempPath;
        const std::vector<FileError> synced = m_ws.files.syncFiles(written);

        QStringList failures;
        bool stopped = false;
        size_t next = 0;
        for (const Copy &c : copies) {
            if (c.textPath.isEmpty()) { // refused, or failed while written
                if (!stopped)
                    failures.append(c.failure);
                continue;
            }
            const bool textDurable = synced[next++].code == 0;
            const bool infoDurable = synced[next++].code == 0;
            if (stopped) {
                discard(c);
            } else if (!textDurable) {
                // As if the text file could not be created: the send action ends here.
                discard(c);
                failures.append(textWriteMessage(m_caller.sendRoutine, c.textPath));
                stopped = true;
            } else if (!infoDurable) {
                discard(c);
                failures.append(infoWriteMessage(m_caller.sendRoutine, c.infoPath));
            } else {
                const QueuePublish pub = PublishQueueInfoFile(m_ws.files, m_queue, c.info);
                if (pub.status != QueuePublish::Published) {
                    // Nothing will ever point to the text file: take it away again.
                    m_ws.files.remove(c.textPath);
                    failures.append(queueFailureMessage(m_caller, c.info.user, pub));
                }
            }
        }
        // Every copy is delivered before the first box waits for the user.
        for (const QString &f : failures)
            m_ws.ui.error(f);
        return !stopped;
    }

private:
    struct Copy {
        QString textPath;       // "" when no file of this copy is on disk
        PreparedInfoFile info;
        QString infoPath;       // the info file's name when it was written
        QString failure;        // the box of a copy refused or failed while written
    };

    void discard(const Copy &c)
    {
        m_ws.files.remove(c.textPath);
        m_ws.files.remove(c.info.tempPath);
    }

    Workstation &m_ws;
    const DispatchCaller &m_caller;
    const QString m_queue;
    HeldDir m_held; // every copy's files are in it
    QueueNumbers m_numbers;
    std::vector<Copy> m_copies;
};

// The record every queue copy of a message starts from.
TMsgInfoRec queueRecord(const Workstation &ws, const QString &ToNames, const QString &CcNames, const QString &BccNames,
                        bool urgent, bool receipt)
{
    TMsgInfoRec rec;
    rec.FromUser = ws.settings.UserName.left(kUserNameLen);
    rec.Urgent = option(urgent);
    rec.Receipt = option(receipt);
    rec.ToNames = ToNames.left(kListTextLen);
    rec.CcNames = CcNames.left(kListTextLen);
    rec.BccNames = BccNames.left(kListTextLen);
    return rec;
}

// SendMsgToUser for one addressee, its copies added to batch.
DispatchResult queueAddressee(Workstation &ws, UsersAndGroups &dir, QueueBatch &batch, const DispatchCaller &caller, const QString &name,
                              const TMsgInfoRec &rec, const QByteArray &text)
{
    if (name.isEmpty()) {
        if (!batch.publish())
            return DispatchResult::Stopped;
        ws.ui.plain(texts::NoAddressee);
        return DispatchResult::No;
    }

    if (caller.reloadGroups) {
        if (!batch.publishKnownFailures())
            return DispatchResult::Stopped;
        LoadGroups(ws, dir);
    }
    QStringList recipients;
    const int group = FindGroupRecipient(dir, name);
    if (group >= 0) {
        if (!batch.publishKnownFailures())
            return DispatchResult::Stopped;
        // A member file that is gone or unreadable leaves no recipient.
        recipients = LoadMembersArr(ws, dir.GroupsArr[size_t(group)].GroupName).value_or(QStringList());
    } else {
        recipients = QStringList{name.left(kUserNameLen)};
    }

    for (const QString &user : recipients) {
        // A name the records cannot hold would name a file no record names.
        if (!fitsWindows1252(user)) {
            batch.refuse(fileNameRefusal(user));
            continue;
        }
        // A name that cannot form a file name never reaches the disk.
        if (!isQueueableUser(user)) {
            batch.refuse(infoWriteMessage(caller.sendRoutine, Files::join(ws.queueDir(), queueInfoName(user, 1))));
            continue;
        }
        if (!batch.add(user, rec, text))
            return DispatchResult::Stopped;
    }
    return DispatchResult::Yes;
}

// No workstation writes a text the others would not read whole.
bool textFits(Workstation &ws, const QByteArray &text)
{
    if (text.size() <= kMaxMsgTextBytes)
        return true;
    ws.ui.error(texts::TextTooLong);
    return false;
}

} // namespace

QString addressListText(const QStringList &names)
{
    QString text;
    for (const QString &n : names) {
        text += n;
        text += QLatin1Char(';');
        if (text.size() > kListTextLen)
            break;
    }
    return text.left(kListTextLen);
}

DispatchResult SendMsgToUser(Workstation &ws, UsersAndGroups &dir, const DispatchCaller &caller, const QString &name, const QString &ToNames,
                             const QString &CcNames, const QString &BccNames, bool urgent, bool receipt,
                             const QStringList &body)
{
    const QByteArray text = textFileBytes(body);
    if (!textFits(ws, text))
        return DispatchResult::No;
    QueueBatch batch(ws, caller);
    const DispatchResult r = queueAddressee(ws, dir, batch, caller, name,
                                            queueRecord(ws, ToNames, CcNames, BccNames, urgent, receipt), text);
    return batch.publish() ? r : DispatchResult::Stopped;
}

DispatchResult WriteToOutbox(Workstation &ws, const DispatchCaller &caller, const QString &ToNames,
                             const QString &CcNames, const QString &BccNames, bool urgent,
                             const QStringList &body)
{
    const QByteArray text = textFileBytes(body);
    if (!textFits(ws, text))
        return DispatchResult::No;
    if (!ws.settings.UseOutBox)
        return DispatchResult::Yes;

    const HeldDir held(ws.files, ws.mailboxDir()); // the Outbox, its text file and its temporary file
    // Without a local directory or with a user name that cannot name a file
    // there is no Outbox file to write: the write fails as such.
    if (!dirIsSet(ws.LocalDir) || !usableAsFileName(ws.OutboxBase)) {
        ws.ui.error(infoWriteMessage(caller.outboxRoutine, FolderFilePath(ws, kOutboxFolder)));
        return DispatchResult::Yes;
    }

    OutboxRead old;
    QByteArray oldBytes;
    // Read without asking first whether it is there: a missing Outbox tells
    // by its error, and one look fewer is one system call fewer per send.
    // Only then is it looked for under another letter case.
    QString path = Files::join(ws.mailboxDir(), FolderBaseName(ws, kOutboxFolder) + kFolderExt);
    FileError readErr;
    auto bytes = ws.files.readAll(path, &readErr);
    if (!bytes && readErr.code == ENOENT) {
        if (const QString other = FolderFilePath(ws, kOutboxFolder); other != path) {
            path = other;
            bytes = ws.files.readAll(path, &readErr);
        }
    }
    if (bytes) {
        oldBytes = std::move(*bytes);
        old = readOutbox(ws, caller, path, oldBytes);
    } else if (readErr.code != ENOENT && ws.files.exists(path)) {
        ws.ui.error(texts::ErrorEncounteredIn + caller.outboxRoutine + texts::MailboxOpen + path + texts::PathEnd);
        return DispatchResult::No;
    }

    if (caller.outboxCapacity > 0 && old.count >= size_t(caller.outboxCapacity)) {
        if (ws.ui.askYesNo(MsgKind::Warning, caller.outboxFull))
            ClearOutBox(ws);
        else
            ws.ui.error(caller.outboxNotWritten);
        return DispatchResult::No;
    }

    TMsgInfoRec rec;
    rec.FromUser = ws.settings.UserName.left(kUserNameLen);
    rec.SentAt = SentAt(ws.clock.now());
    rec.Urgent = option(urgent);
    rec.Receipt = kOptionOff; // the sender owes himself no receipt
    rec.ToNames = ToNames.left(kListTextLen);
    rec.CcNames = CcNames.left(kListTextLen);
    rec.BccNames = BccNames.left(kListTextLen);

    // Not synced: it shares the sync of the new Outbox contents.
    const NewTextFile tf = CreateNewTextFile(ws.random, ws.files, ws.mailboxDir(), text, Sync::Deferred);
    if (!tf.ok) {
        ws.ui.error(textWriteMessage(caller.outboxRoutine, tf.path));
        return DispatchResult::Stopped;
    }
    rec.TextFileName = tf.name;

    QByteArray out;
    if (old.converted) {
        out.reserve(qsizetype(old.recs.size() + 1) * kMsgInfoRecSize);
        for (const TMsgInfoRec &r : old.recs)
            out += encodeMsgInfoRec(r);
    } else {
        out = oldBytes.left(old.keptBytes);
    }
    out += encodeMsgInfoRec(rec);

    // The old contents are dropped only once they are safe beside the file.
    const bool canReplace = !old.dropped || keepUnreadableOutbox(ws, oldBytes);
    // The text file shares the sync of the new Outbox contents.
    FileError err;
    if (canReplace && ws.files.writeWhole(path, out, &err, {tf.path}))
        return DispatchResult::Yes;
    ws.files.remove(tf.path);
    if (err.path == tf.path) {
        // The text file could not be made durable: as if it could not be created.
        ws.ui.error(textWriteMessage(caller.outboxRoutine, tf.path));
        return DispatchResult::Stopped;
    }
    ws.ui.error(infoWriteMessage(caller.outboxRoutine, path));
    return DispatchResult::Yes;
}

DispatchResult SendMessage(Workstation &ws, UsersAndGroups &dir, const DispatchCaller &caller, const QStringList &toList,
                           const QStringList &ccList, const QStringList &bccList, bool urgent, bool receipt,
                           const QStringList &body)
{
    const QString to = addressListText(toList);
    const QString cc = addressListText(ccList);
    const QString bcc = addressListText(bccList);
    const QByteArray text = textFileBytes(body);
    if (!textFits(ws, text))
        return DispatchResult::No;

    // Every addressee's copies go into one batch: one sync for the send.
    auto addressees = [&]() {
        const TMsgInfoRec rec = queueRecord(ws, to, cc, bcc, urgent, receipt);
        QueueBatch batch(ws, caller);
        DispatchResult r = DispatchResult::Yes;
        for (const QString &name : toList + ccList + bccList) {
            r = queueAddressee(ws, dir, batch, caller, name, rec, text);
            if (r != DispatchResult::Yes)
                break;
        }
        return batch.publish() ? r : DispatchResult::Stopped;
    };

    if (caller.order == DispatchCaller::Order::AddresseesFirst) {
        const DispatchResult r = addressees();
        if (r != DispatchResult::Yes)
            return r;
        return WriteToOutbox(ws, caller, to, cc, bcc, urgent, body);
    }
    const DispatchResult r = WriteToOutbox(ws, caller, to, cc, bcc, urgent, body);
    if (r != DispatchResult::Yes)
        return r;
    return addressees();
}

} // namespace nv
