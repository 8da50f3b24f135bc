#include "folders/pick_folders.h"

#include "folders/folders_texts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/store_texts.h"

namespace nv {

namespace texts = folders_texts;

QStringList ScanPickFolders(Workstation &ws)
{
    QStringList names = ScanFolders(ws);
    SortFolders(names);
    return names;
}

QString NewFolderName(const QString &typed) { return upperCaseTyped(typed).left(kNewFolderNameMax); }

QString NewFolderNameProblem(const Workstation &ws, const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (const QString problem = typedNameProblem(texts::FolderNameKind, name); !problem.isEmpty())
        return problem;
    // A name the list would show otherwise, or not at all, stands for
    // somebody's read messages, Outbox or Deleted folder.
    if (FolderDisplayName(ws, name + kFolderExt) != name)
        return texts::NameReserved;
    return QString();
}

AddFolderResult AddFolder(Workstation &ws, QStringList &names, const QString &typed)
{
    AddFolderResult r;
    r.name = NewFolderName(typed);
    if (r.name.isEmpty())
        return r;
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.plain(store_texts::LocalDirNotDesignated);
        r.status = AddFolderResult::Status::Refused;
        return r;
    }
    if (const QString problem = NewFolderNameProblem(ws, r.name); !problem.isEmpty()) {
        ws.ui.error(problem);
        r.status = AddFolderResult::Status::Refused;
        return r;
    }
    const QString path = FolderFilePath(ws, r.name);
    // The file server matches names ignoring case: "work.mbx" is WORK's file.
    if (names.contains(r.name) || ws.files.exists(path)) {
        ws.ui.plain(texts::FolderExists);
        r.status = AddFolderResult::Status::Refused;
        return r;
    }
    names.append(r.name);
    ws.files.mkpath(ws.mailboxDir());
    // Created exclusively: a folder file that appeared meanwhile is never emptied.
    if (ws.files.createExclusive(path, QByteArray()) != PublishResult::Published) {
        ws.ui.plain(texts::AddWrite1 + path.chopped(kFolderExt.size()) + texts::AddWrite2);
        r.status = AddFolderResult::Status::Unwritten;
        return r;
    }
    r.status = AddFolderResult::Status::Added;
    return r;
}

bool DeleteFolder(Workstation &ws, QStringList &names, const QString &name)
{
    if (name.isEmpty() || !names.contains(name)) {
        ws.ui.plain(texts::SelectFolderFirst);
        return false;
    }
    if (!ws.ui.askYesNo(MsgKind::Information, texts::DeleteQuestion1 + name + texts::DeleteQuestion2))
        return false;
    const QString path = FolderFilePath(ws, name);

    // The text files its records name, as far as the file can be read.
    QStringList textFiles;
    if (ws.files.exists(path)) {
        if (const auto bytes = ws.files.readAll(path)) {
            for (const ConvertedMsg &m : parseFolderFile(*bytes).msgs) {
                const QString text = MailboxTextPath(ws, m.rec.TextFileName);
                // Only message text files: a damaged record naming a folder file takes nothing with it.
                if (text.endsWith(QLatin1String(".tms"), Qt::CaseInsensitive))
                    textFiles.append(text);
            }
        }
        FileError err;
        if (!ws.files.remove(path, &err) && ws.files.exists(path)) {
            ws.ui.error(texts::DeleteFailed1 + path + texts::PathEnd);
            return false;
        }
    }
    for (const QString &text : textFiles)
        if (ws.files.isFile(text))
            ws.files.remove(text);
    names.removeAll(name);
    return true;
}

} // namespace nv
