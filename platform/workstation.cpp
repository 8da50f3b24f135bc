/*
 * Holds one running copy's platform services and builds its shared and local paths from ServerDir
 * and LocalDir; ComputeFolderBases derives the per-user folder names.
 */
#include "platform/workstation.h"

#include "platform/files.h"

namespace nv {

Workstation::Workstation(const Platform &p) : ui(p.ui), files(p.files), clock(p.clock), random(p.random)
{
    // The lambda reads both directories on each call, so later changes are seen; it captures this,
    // hence the reset in the destructor.
    files.setShareRoots([this] { return QStringList{ServerDir, LocalDir}; });
}

Workstation::~Workstation() { files.setShareRoots({}); }

QString Workstation::queueDir() const { return Files::join(ServerDir, QStringLiteral("queue")); }
QString Workstation::activityDir() const { return Files::join(ServerDir, QStringLiteral("activity")); }
QString Workstation::mailboxDir() const { return Files::join(LocalDir, QStringLiteral("mailbox")); }
QString Workstation::serverFile(const QString &name) const { return Files::join(ServerDir, name); }

void ComputeFolderBases(Workstation &ws)
{
    const QString &u = ws.settings.UserName;
    // The prefix plus the name is cut to 8 characters: "Administrator" gives "_iAdmini".
    ws.InboxBase = (QStringLiteral("_i") + u).left(8);
    ws.OutboxBase = (QStringLiteral("_o") + u).left(8);
    ws.DeletedBase = (QStringLiteral("_d") + u).left(8);
}

} // namespace nv
