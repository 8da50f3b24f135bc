// The older "groups.dat": converted into member files, which then list as
// the groups.
#include "directory_fuzz_support.h"

#include "directory/groups.h"
#include "directory/name_order.h"

#include <QDir>

#include <cstdio>

using namespace nv;
using namespace nvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Seeds the yes/no answers and the admin password prompt from a hash of the input, so each run
    // is repeatable for the same bytes.
    Station st(bitsOf(data, size));
    NV_FUZZ_CHECK(writeFile(st.ws.serverFile(QStringLiteral("groups.dat")), data, size));

    // A failed load aborts, printing the last message the silent Ui was given so the crash says
    // why.
    if (!LoadGroups(st.ws, st.dir)) {
        std::fprintf(stderr, "LoadGroups failed: %s\n", qPrintable(st.ui.lastText));
        std::abort();
    }
    const auto &groups = st.dir.GroupsArr;
    // Each group must come from at least one whole record of the input.
    NV_FUZZ_CHECK(qsizetype(groups.size()) <= qsizetype(size) / kGroupRecSize);
    for (size_t i = 0; i < groups.size(); ++i) {
        NV_FUZZ_CHECK(!groups[i].GroupName.isEmpty() && groups[i].GroupName.size() <= kGroupNameLen);
        NV_FUZZ_CHECK(groups[i].MemberList.isEmpty());
        // Names must be in CompareNames order; equal neighbours are allowed.
        if (i > 0)
            NV_FUZZ_CHECK(CompareNames(groups[i - 1].GroupName, groups[i].GroupName) <= 0);
    }
    // Nothing but files in the network directory itself.
    const QDir dir(st.ws.ServerDir);
    // No group name may have turned into a subdirectory of the network directory.
    NV_FUZZ_CHECK(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    return 0;
}
