// Opening the administration windows on a big office, and importing a big
// export file.
#include "admin/edit_groups.h"
#include "admin/edit_groups_form.h"
#include "admin/edit_users_form.h"
#include "admin/new_group_dialog.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "mainwin/folder_import.h"
#include "store/folders.h"
#include "support/record_builder.h"
#include "support/workstation.h"

#include "bench_gui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// A network directory of users (shuffled names) and groups of members each.
struct Office {
    QTemporaryDir tmp;
    Station st{tmp.filePath("net"), tmp.filePath("local"), "USER1"};
    Office(int users, int groups, int members)
    {
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        nv::ComputeFolderBases(st.ws);
        QByteArray file;
        for (int i = 0; i < users; ++i) {
            const int k = int((quint64(i) * 7919) % quint64(users));
            file += userRec30({"3.0", "USER" + QByteArray::number(k), QByteArray::number(k % 3), "", "N"}).bytes();
        }
        put(tmp.filePath("net/users.dat"), file);
        for (int g = 0; g < groups; ++g) {
            QList<QByteArray> lines;
            for (int m = 0; m < members; ++m)
                lines << "USER" + QByteArray::number((g * 37 + m * 11) % users);
            put(tmp.filePath("net/GROUP%1.nvg").arg(g), memberFile(lines));
        }
        nv::LoadUsers(st.ws, st.dir);
        nv::LoadGroups(st.ws, st.dir);
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The users window on 2,000 users: made, filled and shown (as the Users
// command does on first use).
void BM_OpenUsersWindow(benchmark::State &state)
{
    needGui();
    Office office(int(state.range(0)), 0, 0);
    for (auto _ : state) {
        nv::TEditUsersForm form(office.st.ws, office.st.dir);
        form.FormShow();
        form.show();
        settle();
        form.hide();
    }
}
BENCHMARK(BM_OpenUsersWindow)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same window shown again: the list filled afresh.
void BM_ShowUsersWindowAgain(benchmark::State &state)
{
    needGui();
    Office office(int(state.range(0)), 0, 0);
    nv::TEditUsersForm form(office.st.ws, office.st.dir);
    for (auto _ : state) {
        form.FormShow();
        form.show();
        settle();
        form.hide();
    }
}
BENCHMARK(BM_ShowUsersWindowAgain)->Arg(2000)->Unit(benchmark::kMillisecond);

// The groups window on 200 groups of 50, and a group opened in the
// "Add/Edit Group" dialog (its member file read, 2,000 users sorted in).
void BM_OpenGroupsWindow(benchmark::State &state)
{
    needGui();
    Office office(2000, 200, 50);
    for (auto _ : state) {
        nv::TEditGroupsForm form(office.st.ws, office.st.dir);
        form.FormShow();
        form.show();
        settle();
        form.hide();
    }
}
BENCHMARK(BM_OpenGroupsWindow)->Unit(benchmark::kMillisecond);

void BM_EditAGroupOf50(benchmark::State &state)
{
    needGui();
    Office office(2000, 200, 50);
    nv::TNewGroupForm dlg(office.st.ui);
    for (auto _ : state) {
        dlg.setGroup(QStringLiteral("GROUP7"), nv::FillGroupDialog(office.st.ws, office.st.dir, "GROUP7"), {});
        dlg.show();
        settle();
        dlg.hide();
    }
}
BENCHMARK(BM_EditAGroupOf50)->Unit(benchmark::kMillisecond);

// An export file of 10,000 messages imported: parsed, a text file for every
// message (synced together), the folder written, the export file deleted.
void BM_ImportFolder(benchmark::State &state)
{
    Office office(10, 0, 0);
    QByteArray file = "1.5\r\n";
    for (int i = 0; i < state.range(0); ++i)
        file += "ANN~BOB~2008/02/24 09:" + QByteArray::number(10 + i % 50) + ":00~" + QByteArray::number(i % 2 + 1) +
                "~\r\nMessage number " + QByteArray::number(i) + "\r\nsecond line~ and the rest~\r\n";
    const QString path = office.tmp.filePath("local/mailbox/BIG.exp");
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &n : QDir(office.tmp.filePath("local/mailbox")).entryList({"*.tms", "*.mbx"}, QDir::Files))
            QFile::remove(office.tmp.filePath("local/mailbox/") + n);
        put(path, file);
        state.ResumeTiming();
        if (nv::ImportFolder(office.st.ws, path) != std::optional<QString>("BIG")) {
            state.SkipWithError("import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportFolder)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of that import: the same text files and folder written with
// plain QFile calls, one sync for all (no names drawn, no record encoded).
void BM_ImportFolderFloor(benchmark::State &state)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("mailbox");
    QDir().mkpath(dir);
    const QByteArray record(932, 'r');
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &n : QDir(dir).entryList(QDir::Files))
            QFile::remove(dir + '/' + n);
        state.ResumeTiming();
        QByteArray folder;
        for (int i = 0; i < state.range(0); ++i) {
            QFile t(dir + QStringLiteral("/%1.tms").arg(10000000 + i));
            if (t.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                t.write("Message number " + QByteArray::number(i) + "\r\nsecond line and the rest");
            folder += record;
        }
        ::sync();
        QFile f(dir + "/BIG.mbx");
        if (f.open(QIODevice::WriteOnly))
            f.write(folder);
    }
}
BENCHMARK(BM_ImportFolderFloor)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
