/*
 * Builds the URL of a help page. The first listed folder that holds the page as a regular file
 * wins; otherwise the copy under qrc:/help/ is used.
 */
#include "platform/help_location.h"

#include "platform/files.h"
#include "platform/help_contexts.h"

#include <QDir>

namespace nv {

QStringList helpPageDirs(const QString &programDir)
{
    return {QDir::cleanPath(programDir + QStringLiteral("/../share/norvane/help")),
            QDir::cleanPath(programDir + QStringLiteral("/help"))};
}

QUrl helpPageUrl(const Files &files, const QStringList &dirs, const HelpTopic &topic)
{
    QUrl url(QStringLiteral("qrc:/help/") + topic.page);
    for (const QString &dir : dirs) {
        const QString path = Files::join(dir, topic.page);
        if (files.isFile(path)) {
            url = QUrl::fromLocalFile(path);
            break;
        }
    }
    // An empty anchor leaves the URL without a fragment, so the page opens at its top.
    if (!topic.anchor.isEmpty())
        url.setFragment(topic.anchor);
    return url;
}

} // namespace nv
