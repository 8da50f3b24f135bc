/*
 * Appends a message record to a folder once the caller's step has written its text file. When the
 * append fails, it removes a text file the step created. Each failure is reported once through the
 * Ui, using the caller's texts.
 */
#include "reading/folder_write.h"

#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"

namespace nv {

FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, TMsgInfoRec rec, const FiledTextStep &text,
                             const FolderWriteTexts &texts)
{
    if (target.isEmpty())
        return FolderWrite::NoTarget;
    if (!dirIsSet(ws.LocalDir)) {
        ws.ui.error(texts.noLocalDir);
        return FolderWrite::Failed;
    }
    if (!FolderTakesRecords(ws, target)) {
        ws.ui.error(texts.openMailbox1 + FolderFilePath(ws, target) + message_texts::PathEnd);
        return FolderWrite::Failed;
    }

    // The text file first: a record is never written without the text it names.
    ws.files.mkpath(ws.mailboxDir());
    QString created;
    // The step may fill created with the path of a file it made; a false return stops here, before
    // any record is written.
    if (!text(rec, created))
        return FolderWrite::Failed;

    const FolderAppend a = AppendToFolder(ws, target, rec);
    if (a.status == FolderAppend::Written)
        return FolderWrite::Written;
    // Only a file the step created is removed, so a text file that already existed stays.
    if (!created.isEmpty())
        ws.files.remove(created);
    // An unreadable folder is reported as an open failure, and any other failed append as an
    // unsaved write.
    ws.ui.error(a.status == FolderAppend::Unreadable
                    ? texts.openMailbox1 + a.path + message_texts::PathEnd
                    : texts.writeInfo1 + a.path + message_texts::PathEndNotSaved);
    return FolderWrite::Failed;
}

bool isMsgTextFileName(const QString &name)
{
    // Something must come before ".tms": "a.TMS" passes, ".tms" alone does not.
    return name.endsWith(QLatin1String(".tms"), Qt::CaseInsensitive) && name.size() > 4;
}

} // namespace nv
