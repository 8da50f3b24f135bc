#include "mainwin/folder_import.h"

#include "mainwin/import_texts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"

namespace nv {

namespace texts = import_texts;

namespace {

constexpr int kLineMax = 255;
constexpr int kVersionMax = 20;
constexpr int kUserMax = 16;
constexpr int kSentAtMax = 22;
constexpr int kTextPartMax = 254;
constexpr int kSectionMax = 255;

// The lines of the file, each its first 255 characters. A line break at
// the very end makes no empty last line.
QStringList exportLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > pos && bytes.at(stop - 1) == '\r')
            --stop;
        lines.append(fromAnsi(bytes.constData() + pos, std::min<qsizetype>(stop - pos, kLineMax)));
        pos = next;
    }
    return lines;
}

// The pieces of text between "~" separators, each at most its limit; what
// follows the last separator asked for is left out. keepRest: a piece the
// text ends in without its separator counts too.
QStringList tildeFields(const QString &text, int count, const QList<int> &limits, bool keepRest = false)
{
    QStringList fields;
    QString current;
    for (const QChar c : text) {
        if (fields.size() == count)
            break;
        if (c == QLatin1Char('~')) {
            fields.append(current);
            current.clear();
        } else if (current.size() < limits.value(fields.size(), kLineMax)) {
            current.append(c);
        }
    }
    if (keepRest && fields.size() < count && !current.isEmpty())
        fields.append(current);
    return fields;
}

// The value of a character of the urgency field: a digit's, else 0.
int urgencyValue(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.digitValue() : 0; }

ExportRecord readRecord(const QString &header, const QString &section)
{
    ExportRecord r;
    // The header: from~to~sent~urgency~; each field is stored at its "~".
    const QStringList h = tildeFields(header, 4, {kUserMax, kUserMax, kSentAtMax, kLineMax});
    if (h.size() > 0)
        r.fromUser = CutAtNul(h.at(0)).left(kUserMax);
    if (h.size() > 1)
        r.toUser = h.at(1);
    if (h.size() > 2)
        r.sentAt = h.at(2);
    if (h.size() > 3)
        r.urgent = h.at(3).isEmpty() ? 0 : urgencyValue(h.at(3).back());
    // A text the file ends in before its "~" is still the message's text.
    const QStringList t = tildeFields(section, 2, {kTextPartMax, kTextPartMax}, true);
    if (t.size() > 0)
        r.textA = t.at(0);
    if (t.size() > 1)
        r.textB = t.at(1);
    return r;
}

bool usableFolderName(const Workstation &ws, const QString &name)
{
    // The name must list as itself: "Outbox", "Deleted" and the per-user
    // bases stand for somebody's own folder.
    return usableAsFileName(name) && fitsWindows1252(name) && FolderDisplayName(ws, name + kFolderExt) == name;
}

} // namespace

ExportFile ParseExportFile(const QByteArray &bytes)
{
    ExportFile f;
    const QStringList lines = exportLines(bytes);
    if (lines.isEmpty())
        return f;
    f.version = lines.first().left(kVersionMax);
    qsizetype at = 1;
    while (at < lines.size()) {
        const QString header = lines.at(at++);
        QStringList section;
        while (at < lines.size()) {
            const QString line = lines.at(at++);
            section.append(line);
            if (line.endsWith(QLatin1Char('~')))
                break;
        }
        f.records.push_back(readRecord(header, section.join(QStringLiteral("\r\n")).left(kSectionMax)));
    }
    return f;
}

TMsgInfoRec ImportedRecord(const ExportRecord &r)
{
    TMsgInfoRec rec;
    rec.Version = kRecVersion;
    rec.FromUser = r.fromUser;
    rec.ToUser = r.toUser;
    rec.ToNames = r.toUser + QStringLiteral("^$");
    rec.SentAt = r.sentAt;
    rec.Urgent = r.urgent;
    rec.Receipt = 0;
    return rec;
}

QString ImportFolderName(const QString &path) { return FileBaseName(path); }

std::optional<QString> ImportFolder(Workstation &ws, const QString &path)
{
    const QString folder = ImportFolderName(path);
    if (!usableFolderName(ws, folder)) {
        ws.ui.error(texts::BadName1 + path + texts::BadName2);
        return std::nullopt;
    }
    const auto bytes = ws.files.readAll(path);
    if (!bytes) {
        ws.ui.error(texts::Open1 + path + texts::PathEnd);
        return std::nullopt;
    }
    // The version first: a file of another layout is kept whole, even one without records.
    const ExportFile file = ParseExportFile(*bytes);
    if (file.version != kExportVersion) {
        ws.ui.error(texts::WrongVersion);
        return std::nullopt;
    }

    const QString mailbox = ws.mailboxDir();
    ws.files.mkpath(mailbox);
    FolderMsgs f;
    f.folder = folder;
    f.status = FolderMsgs::Status::Loaded;
    f.Msgs.reserve(file.records.size());
    QStringList created;
    for (const ExportRecord &r : file.records) {
        TMsgInfoRec rec = ImportedRecord(r);
        const QString text = r.textA + r.textB;
        const NewTextFile t = CreateNewTextFile(ws.random, ws.files, mailbox, toAnsi(text), Sync::Deferred);
        if (t.ok) {
            rec.TextFileName = t.name;
            created.append(t.path);
        } else {
            // Imported without its file; the folder's save gives it one from the text kept here.
            ws.ui.plain(texts::TextFile1 + t.path + texts::PathEndNotSaved);
        }
        f.Msgs.push_back(rec);
        f.MsgTexts.append(t.ok ? firstTextLine(text) : text);
    }
    // The text files are made durable with one sync before the folder that names them.
    bool durable = true;
    for (const FileError &e : ws.files.syncFiles(created))
        durable = durable && e.code == 0;
    if (!durable || !SaveFolderMsgs(ws, f)) {
        for (const QString &p : created)
            ws.files.remove(p);
        if (!durable)
            ws.ui.plain(texts::TextFile1 + mailbox + texts::PathEndNotSaved);
        return std::nullopt;
    }
    FileError err;
    if (!ws.files.remove(path, &err) && ws.files.exists(path))
        ws.ui.plain(texts::NotDeleted1 + path + texts::PathEnd);
    ws.settings.LastFolder = folder;
    return folder;
}

QString OverwriteQuestion(const QString &folder, bool first)
{
    return first ? texts::OverwriteNamed1 + folder + texts::OverwriteNamed2 : texts::OverwriteOther;
}

QStringList OfferImports(Workstation &ws, const QStringList &exportFiles)
{
    QStringList imported;
    const QString mailbox = ws.mailboxDir();
    for (qsizetype i = 0; i < exportFiles.size(); ++i) {
        const QString &name = exportFiles.at(i);
        const QString path = Files::join(mailbox, name);
        // Gone since the directory was listed: another copy of the program imported it.
        if (!ws.files.isFile(path))
            continue;
        if (!ws.ui.askYesNo(MsgKind::Confirmation, texts::Offer1 + upperCaseTyped(name).left(40) + texts::Offer2))
            continue;
        const QString folder = ImportFolderName(name);
        if (usableFolderName(ws, folder) && ws.files.exists(FolderFilePath(ws, folder))
            && !ws.ui.askYesNo(MsgKind::Confirmation, OverwriteQuestion(folder, i == 0)))
            continue;
        if (const auto f = ImportFolder(ws, path))
            imported.append(*f);
    }
    return imported;
}

} // namespace nv
