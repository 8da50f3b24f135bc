// Help pages are read from beside the program, installed or built, before
// the copy built into the program.
#include "platform/files.h"
#include "platform/help_contexts.h"
#include "platform/help_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nv;

TEST(HelpLocation, PagesBesideTheProgramComeBeforeTheBuiltInOnes)
{
    // For a program in /usr/bin, the share help directory under its parent comes first, and the
    // "help" directory beside the program comes second.
    EXPECT_EQ(helpPageDirs("/usr/bin"), (QStringList{"/usr/share/norvane/help", "/usr/bin/help"}));

    QTemporaryDir tmp;
    const QString installed = tmp.filePath("share/norvane/help"), built = tmp.filePath("bin/help");
    QDir().mkpath(installed);
    QDir().mkpath(built);
    // The pages are created empty; only their existence matters.
    for (const QString &page : {installed + "/folders.html", built + "/folders.html", built + "/users.html"}) {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const Files files;
    const QStringList dirs = helpPageDirs(tmp.filePath("bin"));
    // The first directory that holds the page wins, so the installed folders.html is used over the
    // built one, and the anchor is kept as the fragment.
    const QUrl folders = helpPageUrl(files, dirs, {"folders.html", "new-folder"});
    EXPECT_EQ(folders.toLocalFile(), installed + "/folders.html");
    EXPECT_EQ(folders.fragment(), "new-folder");
    // An empty anchor gives a URL without a fragment.
    EXPECT_EQ(helpPageUrl(files, dirs, {"users.html", ""}), QUrl::fromLocalFile(built + "/users.html"));
    // A page found in none of the directories, or a call with no directories at all, falls back to
    // the qrc:/help/ resource.
    EXPECT_EQ(helpPageUrl(files, dirs, {"groups.html", "add-edit-group"}).toString(),
              "qrc:/help/groups.html#add-edit-group");
    EXPECT_EQ(helpPageUrl(files, {}, {"users.html", ""}).toString(), "qrc:/help/users.html");
}
