#include "support/test_share.h"

#include <stdexcept>

QTemporaryDir testShareRoot()
{
    const QString share = qEnvironmentVariable("NV_TEST_SHARE");
    QTemporaryDir dir = share.isEmpty() ? QTemporaryDir() : QTemporaryDir(share + QStringLiteral("/nv-XXXXXX"));
    // An invalid directory gives "" for every path in it, and "" is the
    // current directory: a test must not go on to clear its "queue" there.
    if (!dir.isValid())
        throw std::runtime_error("no temporary directory under "
                                 + (share.isEmpty() ? std::string("the temporary directory") : share.toStdString())
                                 + ": " + dir.errorString().toStdString());
    return dir;
}
