// The client showing a big folder, measured from fresh processes: the time
// from starting the program to the first paint of the message list with the
// folder's rows in it, the CPU time spent by then, and the peak memory of the
// process (ru_maxrss, which one process of its own reports cleanly). Beside
// it the floor: a minimal Qt program that shows a QTableView over a trivial
// model of as many rows. Both run in turns, the ratio is client / floor.
//
//   norvane_first_paint [--messages N] [--runs R] [--in-order] [--scroll] [--keep DIR]
//
// The folder (N records, default 100,000, and a text file each, in shuffled
// order, or newest first as the client writes it with --in-order) is
// written piece by piece into a new directory, or into DIR with --keep,
// which is left behind for a look at the real client:
//   cd DIR/home && xvfb-run -a norvane
// --scroll also times the list's End, PageUp, PageDown and a drag of its
// scroll bar, each step painted, in the client.
// The windows go to the offscreen platform unless QT_QPA_PLATFORM says else.
#include "directory/user_rec.h"
#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"
#include "store/msg_info_rec.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRowHeight = 20;

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double cpuMs()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// A line of /proc/self/status, in kB.
long statusKb(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            v = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return v;
}

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// ---- the fixture

// A home (settings in its working directory) and a network directory, the
// user BOB, and the folder BIG of `messages` records from a few senders,
// in shuffled order, each with a text file, shown at start.
void makeFixture(const QString &root, int messages, bool inOrder)
{
    const QString home = root + QStringLiteral("/home");
    const QString net = root + QStringLiteral("/net");
    const QString mailbox = home + QStringLiteral("/local/mailbox");
    QDir().mkpath(net + QStringLiteral("/queue"));
    QDir().mkpath(mailbox);
    QDir().mkpath(home + QStringLiteral("/config"));
    put(home + QStringLiteral("/NV_CUSTOM.INI"),
        "[Settings]\r\nINIFolder=" + QFile::encodeName(home) + "\r\nClient=\r\n");
    put(home + QStringLiteral("/NORVANE.INI"), "[Settings]\r\nVersion=3.0\r\nUserName=BOB\r\n[User-BOB]\r\nServerDir="
                                                   + QFile::encodeName(net) + "\r\nLocalDir="
                                                   + QFile::encodeName(home + QStringLiteral("/local"))
                                                   + "\r\nMsgTimer=3600\r\nLastFolder=BIG\r\n");
    static const char *const senders[] = {"ANN", "CAROL", "DAVE", "RECEPTION", "SHIPPING", "ADMIN", "EVE"};
    QByteArray users;
    for (const char *name : {"BOB", "ANN", "CAROL", "DAVE", "RECEPTION", "SHIPPING", "ADMIN", "EVE"}) {
        nv::TUserRec u;
        u.UserName = QString::fromLatin1(name);
        u.Privilege = QStringLiteral("1");
        u.UsePassword = QStringLiteral("N");
        users += nv::encodeUserRec(u);
    }
    put(net + QStringLiteral("/users.dat"), users);

    // The folder file in pieces of about a megabyte, never whole in memory.
    QFile folder(mailbox + QStringLiteral("/BIG.mbx"));
    if (!folder.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.fileName()));
        std::exit(1);
    }
    QByteArray piece;
    const QDateTime start(QDate(2008, 1, 1), QTime(0, 0));
    for (int i = 0; i < messages; ++i) {
        nv::TMsgInfoRec r;
        r.FromUser = QString::fromLatin1(senders[i % 7]);
        r.ToUser = QStringLiteral("BOB");
        const int n = inOrder ? messages - 1 - i : int((qint64(i) * 7919) % messages);
        r.SentAt = start.addSecs(qint64(n) * 60).toString(u"yyyy/MM/dd hh:mm:ss");
        r.Urgent = i % 13 == 0 ? nv::kOptionOn : nv::kOptionOff;
        r.TextFileName = QString::number(10000000 + i) + QStringLiteral(".tms");
        r.ToNames = i % 3 ? QStringLiteral("BOB;") : QStringLiteral("BOB;(g)SALES;");
        if (i % 5 == 0)
            r.CcNames = QStringLiteral("ANN;CAROL;");
        piece += nv::encodeMsgInfoRec(r);
        const QByteArray text = "Message number " + QByteArray::number(i) + " about the delivery of order "
                                + QByteArray::number(n) + "\r\nSecond line of the text\r\n";
        const QByteArray path = QFile::encodeName(mailbox + QLatin1Char('/') + r.TextFileName);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.constData());
            std::exit(1);
        }
        ::close(fd);
        if (piece.size() >= (1 << 20) || i + 1 == messages) {
            folder.write(piece);
            piece.clear();
        }
    }
}

// ---- the children

// Time spent runnable but waiting for a CPU (the scheduler's run delay):
// what a busy machine adds to the wall time.
double waitMs()
{
    FILE *f = std::fopen("/proc/self/schedstat", "r");
    if (!f)
        return -1;
    unsigned long long run = 0, wait = 0;
    const int n = std::fscanf(f, "%llu %llu", &run, &wait);
    std::fclose(f);
    return n == 2 ? double(wait) / 1e6 : -1;
}

struct Stamp {
    qint64 atNs = 0;
    double cpu = 0;
    double wait = 0;
};

// Waits for the first paint of a list's viewport that shows rows, and
// stamps it once the paint is done.
class PaintWatch : public QObject {
public:
    PaintWatch(QAbstractItemView *view, int minRows) : m_view(view), m_minRows(minRows)
    {
        view->viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }
    Stamp stamp() const { return m_stamp; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (m_painted || e->type() != QEvent::Paint || !m_view->model()
            || m_view->model()->rowCount() < m_minRows)
            return false;
        obj->removeEventFilter(this);
        obj->event(e); // the paint itself, then the stamp
        m_stamp = {monotonicNs(), cpuMs(), waitMs()};
        m_painted = true;
        return true;
    }

private:
    QAbstractItemView *m_view;
    int m_minRows;
    bool m_painted = false;
    Stamp m_stamp;
};

bool waitForPaint(const PaintWatch &watch)
{
    const qint64 until = monotonicNs() + qint64(120) * 1000000000;
    while (!watch.painted() && monotonicNs() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return watch.painted();
}

// One step of scrolling, painted at once: its time in ms.
double timedStep(QAbstractItemView *view, const std::function<void()> &step)
{
    const qint64 t0 = monotonicNs();
    step();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    return double(monotonicNs() - t0) / 1e6;
}

// The slowest step of End, 20 PageUps, 20 PageDowns, Home and a drag of the
// scroll bar from top to bottom in 50 moves.
std::map<std::string, double> scrollSteps(QAbstractItemView *view)
{
    std::map<std::string, double> worst;
    auto note = [&](const char *what, double ms) { worst[what] = std::max(worst[what], ms); };
    view->setFocus();
    note("end_ms", timedStep(view, [&] { QTest::keyClick(view, Qt::Key_End); }));
    for (int i = 0; i < 20; ++i)
        note("pageup_ms", timedStep(view, [&] { QTest::keyClick(view, Qt::Key_PageUp); }));
    for (int i = 0; i < 20; ++i)
        note("pagedown_ms", timedStep(view, [&] { QTest::keyClick(view, Qt::Key_PageDown); }));
    note("home_ms", timedStep(view, [&] { QTest::keyClick(view, Qt::Key_Home); }));
    QScrollBar *bar = view->verticalScrollBar();
    for (int i = 0; i <= 50; ++i)
        note("drag_ms", timedStep(view, [&] { bar->setSliderPosition(bar->maximum() / 50 * i); }));
    return worst;
}

void report(qint64 mainNs, const Stamp &paint, const std::map<std::string, double> &extra)
{
    std::printf("main_ns=%lld paint_ns=%lld cpu=%.1f wait=%.1f hwm_kb=%ld rss_kb=%ld", (long long)mainNs,
                (long long)paint.atNs, paint.cpu, paint.wait, statusKb("VmHWM"), statusKb("VmRSS"));
    for (const auto &[key, value] : extra)
        std::printf(" %s=%.2f", key.c_str(), value);
    std::printf("\n");
    std::fflush(stdout);
}

// A Ui that answers as the command line does and counts the boxes: a box
// in a measured start means the fixture is wrong.
class CountingUi : public nv::NullUi {
public:
    nv::MsgAnswer message(nv::MsgKind kind, const QString &text, nv::MsgButtons buttons) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        ++boxes;
        return NullUi::message(kind, text, buttons);
    }
    int boxes = 0;
};

// The client as norvane_main.cpp makes it, on the settings in the working
// directory, until the message list has painted the folder's rows.
int runClient(int argc, char **argv, int messages, bool scroll)
{
    const qint64 mainNs = monotonicNs();
    QApplication app(argc, argv);
    QApplication::setApplicationName(nv::message_texts::AppTitle);
    CountingUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    nv::UsersAndGroups dir;
    nv::TNvMainForm form(ws, dir);
    auto *grid = form.findChild<QTableView *>(QStringLiteral("gridList"));
    if (!grid)
        return 1;
    PaintWatch watch(grid, messages);
    form.show();
    if (!waitForPaint(watch) || ui.boxes != 0 || int(form.shownFolder().Msgs.size()) != messages)
        return 1;
    report(mainNs, watch.stamp(), scroll ? scrollSteps(grid) : std::map<std::string, double>{});
    std::_Exit(0); // the time to tear down is not measured
}

// The floor: a table of as many rows and the same four columns, made up
// on the spot, in a window of the client's default size.
class TrivialModel : public QAbstractTableModel {
public:
    explicit TrivialModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        case 0: return QString();
        case 1: return QStringLiteral("02/24/2008 09:05:00");
        case 2: return QStringLiteral("ANN");
        default: return QStringLiteral("Message number ") + QString::number(index.row());
        }
    }

private:
    int m_rows;
};

int runFloor(int argc, char **argv, int messages, bool scroll)
{
    const qint64 mainNs = monotonicNs();
    QApplication app(argc, argv);
    TrivialModel model(messages);
    QTableView view;
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setModel(&model);
    view.resize(489, 421);
    PaintWatch watch(&view, messages);
    view.show();
    if (!waitForPaint(watch))
        return 1;
    report(mainNs, watch.stamp(), scroll ? scrollSteps(&view) : std::map<std::string, double>{});
    std::_Exit(0);
}

// ---- the driver

struct Run {
    double startToPaintMs = 0; // from the spawn
    double mainToPaintMs = 0;  // from main()
    double cpuMs = 0;
    double waitMs = 0;         // runnable, waiting for a CPU
    double peakMb = 0;         // ru_maxrss of the child
    double heldMb = 0;         // VmRSS at the paint (or after the scrolling)
    std::map<std::string, double> extra;
};

bool runChild(const QString &self, const QString &cwd, const QByteArray &configHome, const QStringList &args, Run *out)
{
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0)
        return false;
    std::vector<QByteArray> store{QFile::encodeName(self)};
    for (const QString &a : args)
        store.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(cwd);
    const qint64 spawnNs = monotonicNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        if (::chdir(dir.constData()) != 0)
            ::_exit(127);
        ::setenv("XDG_CONFIG_HOME", configHome.constData(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    QByteArray text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pipefd[0], buf, sizeof buf);
        if (n > 0)
            text.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipefd[0]);
    int status = 0;
    rusage ru{};
    if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::map<std::string, double> v;
    for (const QByteArray &kv : text.trimmed().split(' ')) {
        const qsizetype eq = kv.indexOf('=');
        if (eq > 0)
            v[kv.left(eq).toStdString()] = kv.mid(eq + 1).toDouble();
    }
    if (!v.count("paint_ns"))
        return false;
    out->startToPaintMs = (v["paint_ns"] - double(spawnNs)) / 1e6;
    out->mainToPaintMs = (v["paint_ns"] - v["main_ns"]) / 1e6;
    out->cpuMs = v["cpu"];
    out->waitMs = v["wait"];
    out->peakMb = double(ru.ru_maxrss) / 1024;
    out->heldMb = v["rss_kb"] / 1024;
    for (const auto &[key, value] : v)
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0)
            out->extra[key] = value;
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

template <class F>
std::vector<double> column(const std::vector<Run> &runs, F f)
{
    std::vector<double> out;
    for (const Run &r : runs)
        out.push_back(f(r));
    return out;
}

int drive(const QString &self, int messages, int runs, bool inOrder, bool scroll, const QString &keep)
{
    QTemporaryDir tmp;
    const QString root = keep.isEmpty() ? tmp.path() : QDir(keep).absolutePath();
    if (!keep.isEmpty() && QDir(root).exists() && !QDir(root).isEmpty()) {
        std::fprintf(stderr, "%s is not empty\n", qPrintable(root));
        return 2;
    }
    const qint64 t0 = monotonicNs();
    makeFixture(root, messages, inOrder);
    std::printf("folder of %d messages written in %.1f s (%s)\n", messages, double(monotonicNs() - t0) / 1e9,
                qPrintable(root));
    const QString home = root + QStringLiteral("/home");
    const QByteArray config = QFile::encodeName(home + QStringLiteral("/config"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QFile::encodeName(root + QStringLiteral("/runtime"));
        ::mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QStringList common{QStringLiteral("--messages"), QString::number(messages)};
    if (scroll)
        common << QStringLiteral("--scroll");
    const QStringList clientArgs = QStringList{QStringLiteral("--child-client")} + common;
    const QStringList floorArgs = QStringList{QStringLiteral("--child-floor")} + common;

    std::vector<Run> client, floor;
    std::vector<double> timeRatios, memRatios;
    // One run of each first, unmeasured, warms the caches.
    for (int i = -1; i < runs; ++i) {
        Run c, f;
        const bool floorFirst = i % 2 != 0;
        bool ok = floorFirst ? runChild(self, home, config, floorArgs, &f) && runChild(self, home, config, clientArgs, &c)
                             : runChild(self, home, config, clientArgs, &c) && runChild(self, home, config, floorArgs, &f);
        if (!ok) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        if (i < 0)
            continue;
        std::printf("run %d: client %.0f ms (from main %.0f, CPU %.0f, waiting for a CPU %.0f) %.1f MB; floor %.0f "
                    "ms (from main %.0f, CPU %.0f, waiting %.0f) %.1f MB\n",
                    i + 1, c.startToPaintMs, c.mainToPaintMs, c.cpuMs, c.waitMs, c.peakMb, f.startToPaintMs,
                    f.mainToPaintMs, f.cpuMs, f.waitMs, f.peakMb);
        client.push_back(c);
        floor.push_back(f);
        timeRatios.push_back(c.startToPaintMs / f.startToPaintMs);
        memRatios.push_back(c.peakMb / f.peakMb);
    }
    auto line = [&](const char *what, const std::vector<Run> &r) {
        std::printf("%-7s first paint %7.1f ms (from main %.1f), CPU %7.1f ms, waiting for a CPU %6.1f ms, peak %6.1f "
                    "MB, held %6.1f MB\n",
                    what, median(column(r, [](const Run &x) { return x.startToPaintMs; })),
                    median(column(r, [](const Run &x) { return x.mainToPaintMs; })),
                    median(column(r, [](const Run &x) { return x.cpuMs; })),
                    median(column(r, [](const Run &x) { return x.waitMs; })),
                    median(column(r, [](const Run &x) { return x.peakMb; })),
                    median(column(r, [](const Run &x) { return x.heldMb; })));
        if (scroll) {
            std::printf("        slowest step, painted:");
            for (const auto &[key, value] : r.front().extra)
                std::printf(" %s %.1f ms", key.c_str(), median(column(r, [&key](const Run &x) {
                                                                    return x.extra.count(key) ? x.extra.at(key) : 0;
                                                                })));
            std::printf("\n");
        }
    };
    std::printf("medians of %d runs, %d messages:\n", runs, messages);
    line("client", client);
    line("floor", floor);
    std::printf("ratio   first paint %.2f (%.2f-%.2f), peak memory %.2f\n", median(timeRatios),
                *std::min_element(timeRatios.begin(), timeRatios.end()),
                *std::max_element(timeRatios.begin(), timeRatios.end()), median(memRatios));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int messages = 100000, runs = 5;
    bool scroll = false, inOrder = false;
    QString keep, child;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--messages" && i + 1 < argc)
            messages = std::max(1, std::atoi(argv[++i]));
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--scroll")
            scroll = true;
        else if (a == "--in-order")
            inOrder = true;
        else if (a == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--child-client" || a == "--child-floor")
            child = QString::fromStdString(a);
        else {
            std::fprintf(stderr,
                         "usage: norvane_first_paint [--messages N] [--runs R] [--in-order] [--scroll] [--keep DIR]\n");
            return 2;
        }
    }
    if (!child.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        return child == QLatin1String("--child-client") ? runClient(qtArgc, argv, messages, scroll)
                                                        : runFloor(qtArgc, argv, messages, scroll);
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    return drive(QString::fromLocal8Bit(self), messages, runs, inOrder, scroll, keep);
}
