/*
 * Locates files in the network directory with a fallback to a listed entry, sorts readAll errors
 * into read and open failures, and renames without overwriting an existing target.
 */
#include "directory/server_files.h"

#include "platform/files.h"
#include "platform/workstation.h"

#include <cerrno>

namespace nv {

QString serverFilePath(const Workstation &ws, const QString &fileName)
{
    if (!dirIsSet(ws.ServerDir))
        return QString();
    const QString exact = ws.serverFile(fileName);
    if (ws.files.exists(exact))
        return exact;
    // A name with pattern characters would match other files.
    if (fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?')))
        return exact;
    // Only reached when the exact name is missing; the first entry find returns is used, and with
    // no match the exact path is still returned.
    const QStringList found = ws.files.find(ws.ServerDir, fileName);
    return found.isEmpty() ? exact : ws.serverFile(found.first());
}

bool isReadFailure(const FileError &err)
{
    return err.code == EIO || err.code == EISDIR || err.code == EINVAL;
}

bool renameNoReplace(Files &files, const QString &from, const QString &to)
{
    // An existing target makes this return false without touching from.
    if (files.exists(to))
        return false;
    return files.rename(from, to);
}

} // namespace nv
