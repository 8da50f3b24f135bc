#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/workstation.h"

#include "support/record_builder.h"
#include "support/scripted_ui.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A shuffled users file: names in no order, so the load sorts for real.
QByteArray usersFile(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int k = int((quint64(i) * 7919) % quint64(count));
        const QByteArray name = (k % 2 ? "user" : "USER") + QByteArray::number(k);
        out += userRec30({"3.0", name, QByteArray::number(k % 3), "pw" + QByteArray::number(k), k % 2 ? "Y" : "N"});
    }
    return out;
}

struct Network {
    QTemporaryDir tmp;
    ScriptedUi ui;
    nv::Files files;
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
