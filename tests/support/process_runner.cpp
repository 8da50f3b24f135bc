/*
 * Starts child processes with posix_spawn or fork, waits for them and collects their results.
 * runProcess joins the pieces: it writes the input into a temporary directory, spawns the program
 * with its three standard streams redirected to files there, waits, then reads the output and
 * error files back before the directory goes away. spawnProcess and waitProcess also serve on
 * their own, so a test can start several processes and wait for or kill each.
 */
#include "support/process_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

std::string native(const QString &path)
{
    // An empty path becomes /dev/null, so an unset stream reads nothing or discards what is
    // written.
    return QFile::encodeName(path.isEmpty() ? QStringLiteral("/dev/null") : path).toStdString();
}

} // namespace

pid_t spawnProcess(const QString &program, const QStringList &args, const QString &stdinPath,
                   const QString &stdoutPath, const QString &stderrPath)
{
    std::vector<std::string> strings;
    // argv[0] is also the file posix_spawn runs, and posix_spawn does not search PATH, so program
    // must be a path.
    strings.push_back(QFile::encodeName(program).toStdString());
    for (const QString &a : args)
        strings.push_back(a.toStdString());
    std::vector<char *> argv;
    // argv points into strings, so strings must not grow after this and must outlive the
    // posix_spawn call.
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string in = native(stdinPath), out = native(stdoutPath), err = native(stderrPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions open the three files in the child on descriptors 0, 1 and 2 before the program
    // starts; output files are truncated so nothing from an earlier run stays in them.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn gives -1, not the error code.
    return rc == 0 ? pid : -1;
}

pid_t forkProcess(const std::function<int()> &body)
{
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // _Exit ends the child without atexit handlers or stdio flushing, so state inherited from the
    // parent is not torn down a second time; only the low 8 bits of body's result reach waitpid.
    std::_Exit(body());
}

ProcessExit waitProcess(pid_t pid)
{
    ProcessExit e;
    int status = 0;
    pid_t r;
    // Retried when a signal interrupts waitpid; any other failure leaves e at its defaults: exited
    // false, code -1, signal 0.
    do
        r = waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    if (r != pid)
        return e;
    if (WIFEXITED(status)) {
        e.exited = true;
        e.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        e.signal = WTERMSIG(status);
    }
    return e;
}

ProcessRun runProcess(const QString &program, const QStringList &args, const QByteArray &input)
{
    ProcessRun run;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out")),
                  err = dir.filePath(QStringLiteral("err"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly))
            return run;
        f.write(input);
    }
    const pid_t pid = spawnProcess(program, args, in, out, err);
    if (pid < 0)
        return run;
    run.exit = waitProcess(pid);
    // Read only after the wait so the files are complete; a file that cannot be opened leaves its
    // field empty.
    for (auto [path, target] : {std::pair{out, &run.out}, std::pair{err, &run.err}}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            *target = f.readAll();
    }
    return run;
}
