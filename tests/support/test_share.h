#pragma once
// Where a test keeps its network directory. NV_TEST_SHARE names a directory
// on a real file server (scripts/test-smb mounts an SMB share there);
// without it the temporary directory stands in for the server.
#include <QTemporaryDir>

// A fresh directory under $NV_TEST_SHARE when that is set, else under the
// temporary directory; removed with the returned object. Throws when none
// can be made (the test then fails before its fixture exists).
QTemporaryDir testShareRoot();
