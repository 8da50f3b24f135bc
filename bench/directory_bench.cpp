/*
 * Benchmarks the directory loads and the norvane-cli users and who commands. usersFile builds a
 * shuffled users file, and the Network fixture holds a workstation on a temporary server
 * directory. The first three benchmarks time LoadUsers, SortUsers and LoadMembersArr on 2,000
 * entries. The last two run the real commands against a 20,000-user office that is made once and
 * shared. bench::runPaired pairs them with floors that read users.dat with plain system calls and
 * print the same lines to /dev/null.
 */
#include "app/cli/cli.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/workstation.h"

#include "support/record_builder.h"
#include "support/scripted_ui.h"

#include "paired.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A shuffled users file: names in no order, so the load sorts for real.
QByteArray usersFile(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // Multiplying by 7919 modulo count scatters the keys: with count 2000, i = 0, 1, 2 give k
        // = 0, 1919, 1838. Because 7919 and 2000 share no factor, every k from 0 to 1999 comes up
        // once.
        const int k = int((quint64(i) * 7919) % quint64(count));
        // Odd and even keys differ in case, so the names arrive in mixed case.
        const QByteArray name = (k % 2 ? "user" : "USER") + QByteArray::number(k);
        out += userRec30({"3.0", name, QByteArray::number(k % 3), "pw" + QByteArray::number(k), k % 2 ? "Y" : "N"});
    }
    return out;
}

struct Network {
    QTemporaryDir tmp;
    ScriptedUi ui;
    nv::Files files;
    // A fixed clock and a fixed seed make every run see the same time and random values.
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{1};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
    nv::UsersAndGroups dir;
    Network() { ws.ServerDir = tmp.path(); }
};

void BM_LoadUsers(benchmark::State &state)
{
    Network st;
    const int count = int(state.range(0));
    st.files.writeWhole(st.ws.serverFile(QStringLiteral("users.dat")), usersFile(count));
    st.ws.settings.UserName = QStringLiteral("user1");
    for (auto _ : state) {
        // Each pass reloads into the same dir; a wrong result or a count mismatch ends the run
        // with an error.
        if (nv::LoadUsers(st.ws, st.dir) != nv::UsersLoad::Loaded || int(st.dir.UsersArr.size()) != count) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(st.dir.UsersArr.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadUsers)->Arg(2000);

void BM_SortUsers(benchmark::State &state)
{
    Network st;
    const int count = int(state.range(0));
    st.files.writeWhole(st.ws.serverFile(QStringLiteral("users.dat")), usersFile(count));
    nv::LoadUsers(st.ws, st.dir);
    std::vector<nv::TUserRec> shuffled = st.dir.UsersArr;
    for (size_t i = 0; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[(i * 7919) % shuffled.size()]);
    for (auto _ : state) {
        // Each iteration starts from the same shuffled copy, so SortUsers never gets its own
        // sorted output back.
        st.dir.UsersArr = shuffled;
        nv::SortUsers(st.dir);
        benchmark::DoNotOptimize(st.dir.UsersArr.data());
    }
}
BENCHMARK(BM_SortUsers)->Arg(2000);

void BM_LoadMembersArr(benchmark::State &state)
{
    Network st;
    QList<QByteArray> lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << "member" + QByteArray::number((i * 7919) % state.range(0));
    st.files.writeWhole(st.ws.serverFile(QStringLiteral("STAFF.nvg")), memberFile(lines));
    for (auto _ : state) {
        const auto members = nv::LoadMembersArr(st.ws, QStringLiteral("STAFF"));
        benchmark::DoNotOptimize(members->size());
    }
}
BENCHMARK(BM_LoadMembersArr)->Arg(2000);

} // namespace

// ---- norvane-cli users and who over a big office

namespace {

constexpr int kOffice = 20000;

// users.dat of kOffice users and an activity directory where every other
// user is stamped now and the rest an hour ago. Made once.
struct Office {
    Office()
    {
        server = tmp.path();
        QFile f(server + QStringLiteral("/users.dat"));
        if (f.open(QIODevice::WriteOnly))
            f.write(usersFile(kOffice));
        QDir().mkpath(server + QStringLiteral("/activity"));
        // Files with k divisible by 4 are set back an hour; k = 1, 2 and 3 keep the time of
        // writing.
        const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
        for (int k = 0; k < kOffice; ++k) {
            const QString path =
                server + QStringLiteral("/activity/") + (k % 2 ? "user" : "USER") + QString::number(k) + ".dat";
            QFile a(path);
            if (a.open(QIODevice::WriteOnly))
                a.write("XX");
            a.close();
            if (k % 4 == 0) {
                // Sets both the access and the modification time to an hour ago.
                const struct timespec t[2] = {{time_t(hourAgo), 0}, {time_t(hourAgo), 0}};
                ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0);
            }
        }
        // Command output goes here, so only the cost of printing is measured.
        devNull = std::fopen("/dev/null", "w");
    }
    ~Office() { std::fclose(devNull); }

    QTemporaryDir tmp;
    QString server;
    FILE *devNull = nullptr;
};

Office &office()
{
    // Built on the first call and shared by both CLI benchmarks, so the 20,000 files are written
    // once.
    static Office o;
    return o;
}

struct UserLine {
    QByteArray key, name, privilege, usePassword; // key: the name with ASCII letters upper-cased
};

// Reads a length-prefixed field: the byte at offset holds the length, capped at width, and the
// text follows. For example, a length byte 5 at offset 6 with width 16 gives the bytes at offsets
// 7 to 11.
QByteArray field(const char *rec, int offset, int width)
{
    return QByteArray(rec + offset + 1, std::min<int>(static_cast<unsigned char>(rec[offset]), width));
}

// The floor of both commands: the users file in one read, its records cut
// into their fields and ordered by name.
bool floorUsers(const QByteArray &usersDat, std::vector<UserLine> &users)
{
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open from waiting on a FIFO; the
    // S_ISREG check then rejects any other kind of file.
    const int fd = ::open(usersDat.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    QByteArray bytes;
    bool ok = false;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(qsizetype(st.st_size));
        // A short read leaves ok false, so no record is cut and the floor reports failure.
        ok = ::read(fd, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    if (fd >= 0)
        ::close(fd);
    users.clear();
    // Records are 45 bytes each, and a partial record at the end is dropped. The name is at offset
    // 6 (up to 16 bytes), the privilege at 23 (up to 2) and the password flag at 43 (up to 1).
    for (qsizetype off = 0; ok && off + 45 <= bytes.size(); off += 45) {
        const char *r = bytes.constData() + off;
        UserLine u{{}, field(r, 6, 16), field(r, 23, 2), field(r, 43, 1)};
        u.key = u.name.toUpper();
        users.push_back(std::move(u));
    }
    // Orders by the upper-cased key, so case does not affect the order; records with equal keys
    // keep their file order.
    std::stable_sort(users.begin(), users.end(), [](const UserLine &a, const UserLine &b) { return a.key < b.key; });
    return ok;
}

// Names in the office are ASCII: printed as they are.
bool floorUsersCommand(const QByteArray &usersDat, FILE *out)
{
    std::vector<UserLine> users;
    if (!floorUsers(usersDat, users))
        return false;
    for (const UserLine &u : users)
        std::fprintf(out, "{\"name\": \"%s\", \"privilege\": \"%s\", \"usePassword\": \"%s\"}\n", u.name.constData(),
                     u.privilege.constData(), u.usePassword.constData());
    return true;
}

// Each user's activity file looked at once in the directory held open, its
// time turned into a local minute (the time zone loaded once), compared.
bool floorWhoCommand(const QByteArray &usersDat, const QByteArray &activity, FILE *out)
{
    std::vector<UserLine> users;
    if (!floorUsers(usersDat, users))
        return false;
    const int dir = ::open(activity.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    auto minute = [](time_t t) {
        struct tm tm;
        ::localtime_r(&t, &tm);
        // Folds a local time into a minute number. Year times 400 puts the days of each year below
        // the first day of the next, so the number grows with time.
        return ((qint64(tm.tm_year) * 400 + tm.tm_yday) * 24 + tm.tm_hour) * 60 + tm.tm_min;
    };
    const qint64 now = minute(::time(nullptr));
    for (const UserLine &u : users) {
        struct stat st;
        // With AT_SYMLINK_NOFOLLOW a link is examined as itself, and S_ISREG rejects it.
        if (::fstatat(dir, (u.name + ".dat").constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && now - minute(st.st_mtime) <= 1)
            std::fprintf(out, "{\"name\": \"%s\"}\n", u.name.constData());
    }
    ::close(dir);
    return true;
}

void BM_CliUsers(benchmark::State &state)
{
    Office &o = office();
    const QByteArray usersDat = QFile::encodeName(o.server + QStringLiteral("/users.dat"));
    // The command passes only on exit code 0, and the floor only when it read the whole file.
    bench::runPaired(
        state, [] {},
        [&] { return nv::cli::run({QStringLiteral("users"), QStringLiteral("--server"), o.server}, o.devNull, stderr) == 0; },
        [&] { return floorUsersCommand(usersDat, o.devNull); });
    // Each iteration handles all kOffice users, so the items rate is per user.
    state.SetItemsProcessed(state.iterations() * kOffice);
}
BENCHMARK(BM_CliUsers)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CliWho(benchmark::State &state)
{
    Office &o = office();
    const QByteArray usersDat = QFile::encodeName(o.server + QStringLiteral("/users.dat"));
    const QByteArray activity = QFile::encodeName(o.server + QStringLiteral("/activity"));
    bench::runPaired(
        state, [] {},
        [&] { return nv::cli::run({QStringLiteral("who"), QStringLiteral("--server"), o.server}, o.devNull, stderr) == 0; },
        [&] { return floorWhoCommand(usersDat, activity, o.devNull); });
    state.SetItemsProcessed(state.iterations() * kOffice);
}
BENCHMARK(BM_CliWho)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
