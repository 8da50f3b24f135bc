// A users file in the version-01 layout (sizes a multiple of 17): the
// conversion, then the load of what it wrote.
#include "directory_fuzz_support.h"

#include "directory/user_conversions.h"
#include "directory/users.h"

using namespace nv;
using namespace nvfuzz;

// Each run writes the input to the server's users file, converts it with ConvertUserFile01 and
// must be able to load the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.isEmpty())
        return 0;
    // The input is padded with zero bytes up to whole records: with 17-byte records, 20 bytes get
    // 14 zeros and become two records.
    if (bytes.size() % kOldUserRec01Size)
        bytes.append(QByteArray(kOldUserRec01Size - bytes.size() % kOldUserRec01Size, '\0'));
    Station st(bitsOf(data, size));
    const QString path = st.ws.serverFile(kUsersFileName);
    NV_FUZZ_CHECK(st.files.writeWhole(path, bytes));

    // The layout is guessed before the conversion runs. Only input guessed as version 01 gets the
    // per-record checks below.
    const bool as01 = guessOldUsersLayout(bytes) == OldUsersLayout::Version01;
    // Input that the conversion refuses ends the run with no further checks.
    if (!ConvertUserFile01(st.ws, path))
        return 0;
    NV_FUZZ_CHECK(LoadUsers(st.ws, st.dir) == UsersLoad::Loaded);
    if (as01) {
        // Each padded record must give exactly one user, and the kUsers01FileName file must exist
        // afterwards.
        NV_FUZZ_CHECK(qsizetype(st.dir.UsersArr.size()) == bytes.size() / kOldUserRec01Size);
        NV_FUZZ_CHECK(st.files.exists(st.ws.serverFile(kUsers01FileName)));
        for (const TUserRec &u : st.dir.UsersArr)
            NV_FUZZ_CHECK(u.Password == u.UserName && (u.Privilege == "1" || u.Privilege == "2"));
    }
    return 0;
}
