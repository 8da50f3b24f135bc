// The composing windows in a large office: 2,000 users and 200 groups.
// Each benchmark runs its floor beside it, the cheapest way to do the same
// work, and prints the ratio:
// - opening the create and multiple-recipient windows (made on first use,
//   then reused), against a plain list filled with the same names (goal:
//   under 100 ms);
// - Show Active Only, against one stat() of each activity file;
// - a send to a group of 100 from each window, against the dispatch
//   benchmark's send to 100 named recipients with the Outbox copy (goal: no
//   more than 10% above it).
#include "bench_gui.h"
#include "compose/create_msg.h"
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi.h"
#include "compose/create_msg_multi_form.h"
#include "compose/dispatch.h"
#include "compose/phone_msg.h"
#include "compose/spell_checker.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "support/workstation.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <utime.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times program and floor once per iteration, the one or the other first
// in turn (a file system busy with the last one's writes would otherwise
// always slow the same one down); the benchmark's time is the program's,
// and the counters give the floor's and the ratio.
void besideFloor(benchmark::State &state, const std::function<void()> &before, const std::function<bool()> &program,
                 const std::function<bool()> &floor)
{
    double programMs = 0, floorMs = 0;
    bool programFirst = true;
    const auto timed = [&before](const std::function<bool()> &f, double &ms) {
        before();
        const auto t = Clock::now();
        const bool ok = f();
        ms = msSince(t);
        return ok;
    };
    for (auto _ : state) {
        double p = 0, f = 0;
        const bool ok = programFirst ? timed(program, p) && timed(floor, f) : timed(floor, f) && timed(program, p);
        if (!ok) {
            state.SkipWithError("the program or its floor failed");
            return;
        }
        programFirst = !programFirst;
        programMs += p;
        floorMs += f;
        state.SetIterationTime(p / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = floorMs > 0 ? programMs / floorMs : 0;
}

// The office: USER0000 .. USER1999 (every other one logged in), GROUP000 ..
// GROUP199 of ten members each, and BIG of USER0000 .. USER0099. Signed in
// as USER1999.
struct Office {
    Office() : st(tmp.filePath("net"), tmp.filePath("local"), "USER1999")
    {
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("net/activity"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        st.clock.set(QDateTime::currentDateTime());
        nv::ComputeFolderBases(st.ws);
        for (int i = 0; i < 2000; ++i) {
            nv::TUserRec u;
            u.UserName = user(i);
            u.Privilege = "1";
            u.UsePassword = "N";
            st.dir.UsersArr.push_back(u);
            if (i % 2 == 0) {
                const QString path = activity(i);
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write("XX");
            }
        }
        for (int g = 0; g < 200; ++g) {
            QStringList members;
            for (int m = 0; m < 10; ++m)
                members << user(g * 10 + m);
            nv::WriteGroupFile(st.ws, QStringLiteral("GROUP%1").arg(g, 3, 10, QLatin1Char('0')), members);
        }
        for (int i = 0; i < 100; ++i)
            big << user(i);
        nv::WriteGroupFile(st.ws, "BIG", big);
        nv::LoadGroups(st.ws, st.dir);
    }
    static QString user(int i) { return QStringLiteral("USER%1").arg(i, 4, 10, QLatin1Char('0')); }
    QString activity(int i) const { return tmp.filePath("net/activity/" + user(i) + ".dat"); }
    // Empties the queue and the Outbox, as if every copy had been read.
    void clear()
    {
        QDir(tmp.filePath("net/queue")).removeRecursively();
        QDir(tmp.filePath("local/mailbox")).removeRecursively();
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
    }

    QTemporaryDir tmp;
    Station st;
    QStringList big;
};

const QStringList kBody = {QStringLiteral("The quarterly figures are on the shared drive."),
                           QStringLiteral("Please read them before Monday's meeting."), QString(),
                           QStringLiteral("Ann")};

// The names the windows offer, for the floors.
QStringList officeNames(const Office &office)
{
    QStringList names;
    for (const nv::TUserRec &u : office.st.dir.UsersArr)
        names << u.UserName;
    for (const nv::TGroupRec &g : office.st.dir.GroupsArr)
        names << "(g)" + g.GroupName;
    return names;
}

// Opening a window: made on first use (arg 1), or reused (arg 0), then
// prepared as its opener does and shown. The floor: a plain list of the
// same kind filled with the names and shown.
template <class Window, class PlainList>
void openWindow(benchmark::State &state, const std::function<Window *(Office &)> &make,
                const std::function<void(Window &)> &prepare)
{
    needGui();
    Office office;
    std::unique_ptr<Window> form;
    PlainList plain;
    const bool first = state.range(0) != 0;
    if (!first)
        form.reset(make(office));
    besideFloor(
        state,
        [&] {
            if (first)
                form.reset();
        },
        [&] {
            if (first)
                form.reset(make(office));
            prepare(*form);
            form->show();
            QCoreApplication::processEvents();
            form->hide();
            return true;
        },
        [&] {
            plain.clear();
            plain.addItems(officeNames(office));
            plain.show();
            QCoreApplication::processEvents();
            plain.hide();
            return plain.count() == 2201;
        });
}

void BM_OpenCreateWindow(benchmark::State &state)
{
    std::unique_ptr<nv::SpellContext> spell;
    openWindow<nv::TCreateMsgForm, QComboBox>(
        state,
        [&spell](Office &o) {
            spell = std::make_unique<nv::SpellContext>(o.st.files, o.tmp.path());
            return new nv::TCreateMsgForm(o.st.ws, o.st.dir, *spell);
        },
        [](nv::TCreateMsgForm &f) { f.prepare(); });
}
BENCHMARK(BM_OpenCreateWindow)->ArgName("first")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenMultiWindow(benchmark::State &state)
{
    openWindow<nv::TfrmCreateMsgMulti, QListWidget>(
        state, [](Office &o) { return new nv::TfrmCreateMsgMulti(o.st.ws, o.st.dir); },
        [](nv::TfrmCreateMsgMulti &f) {
            f.setPresets({});
            f.setMessage({});
        });
}
BENCHMARK(BM_OpenMultiWindow)->ArgName("first")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The lists with Show Active Only ticked: the presence of 2,000 users.
void BM_ShowActiveOnly2000(benchmark::State &state)
{
    Office office;
    besideFloor(
        state, [] {},
        [&] {
            const nv::MultiLists l = nv::FillLists(office.st.ws, office.st.dir, {}, true);
            return l.UsersList.size() == 1000;
        },
        [&] {
            int in = 0;
            struct stat sb;
            for (int i = 0; i < 2000; ++i)
                in += ::stat(QFile::encodeName(office.activity(i)).constData(), &sb) == 0 ? 1 : 0;
            return in == 1000;
        });
}
BENCHMARK(BM_ShowActiveOnly2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A send to the group BIG (100 members) with the Outbox copy, from each
// window's core. arg: 0 create, 1 multiple-recipient, 2 telephone.
void BM_SendToGroupOf100(benchmark::State &state)
{
    Office office;
    nv::Workstation &ws = office.st.ws;
    nv::UsersAndGroups &dir = office.st.dir;
    const int window = int(state.range(0));
    nv::CreateMsgRecipients chosen;
    nv::RecipientListEntered(chosen, QString());
    nv::RecipientListLeft(ws, chosen, "(g)BIG");
    besideFloor(
        state, [&] { office.clear(); },
        [&] {
            switch (window) {
            case 0:
                return nv::SendToChosen(ws, dir, chosen, false, false, kBody) == nv::CreateSend::Sent;
            case 1:
                return nv::SendToLists(ws, dir, {"(g)BIG"}, {}, {}, false, false, kBody) == nv::MultiSend::Sent;
            default:
                return nv::SendPhoneMsg(ws, dir, "(g)BIG", false, false,
                                        {"Jane Roe", "555 0100", "Invoice", "Please call back", kBody.join('\n')})
                       == nv::PhoneSend::Sent;
            }
        },
        [&] {
            // As the dispatch benchmark sends: no groups loaded to match the names against.
            nv::UsersAndGroups none;
            return nv::SendMessage(ws, none, nv::kMultiRecipientCaller, office.big, {}, {}, false, false, kBody)
                   == nv::DispatchResult::Yes;
        });
    if (!office.st.ui.boxes.empty())
        state.SkipWithError(qPrintable("a box was shown: " + office.st.ui.boxes.front().text));
}
BENCHMARK(BM_SendToGroupOf100)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
