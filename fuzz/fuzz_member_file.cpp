// A group's member file: loaded, written back and loaded again unchanged.
#include "directory_fuzz_support.h"

#include "directory/groups.h"
#include "directory/name_order.h"

using namespace nv;
using namespace nvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Answers and prompts come from the input's hash, as in the other directory fuzzers.
    Station st(bitsOf(data, size));
    NV_FUZZ_CHECK(writeFile(st.ws.serverFile(QStringLiteral("G.nvg")), data, size));

    // Any bytes at all must load as a list.
    const auto loaded = LoadMembersArr(st.ws, QStringLiteral("G"));
    NV_FUZZ_CHECK(loaded);
    const QStringList members = *loaded;
    for (qsizetype i = 0; i < members.size(); ++i) {
        NV_FUZZ_CHECK(members[i].size() <= kGroupNameLen);
        NV_FUZZ_CHECK(!members[i].contains(QLatin1Char('\r')) && !members[i].contains(QLatin1Char('\n')));
        // Lines of only spaces must be dropped, not kept as empty names.
        NV_FUZZ_CHECK(!members[i].trimmed().isEmpty()); // a blank line names no member
        if (i > 0)
            NV_FUZZ_CHECK(CompareNames(members[i - 1], members[i]) <= 0);
    }
    // Writing back and loading again must give the same list, so the cuts, drops and sort give
    // nothing new on a second pass.
    NV_FUZZ_CHECK(WriteGroupFile(st.ws, QStringLiteral("G"), members));
    NV_FUZZ_CHECK(LoadMembersArr(st.ws, QStringLiteral("G")) == members);
    return 0;
}
