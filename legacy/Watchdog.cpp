#include "legacy/Watchdog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace legacy {

// The address sanitizer reserves terabytes of address space up front: a bound on it would
// stop every child of a sanitizer build, which bounds allocations through its options.
#if defined(__SANITIZE_ADDRESS__)
#define UC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UC_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef UC_ADDRESS_SANITIZER
#define UC_ADDRESS_SANITIZER 0
#endif

namespace {

qint64 NowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

[[noreturn]] void RunChild(const std::function<int(int)>& work, int fd, const BoundedLimits& limits)
{
    // Nothing the library prints may reach the tool's output (the journal export writes there).
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        if (devnull > STDERR_FILENO)
            close(devnull);
    }
    // Crash handlers of the host process (a test runner's, say) must not catch the library's faults.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGXCPU, SIGTERM, SIGINT})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // no core file of a damaged table's crash
    rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#if !UC_ADDRESS_SANITIZER
    if (limits.memoryBytes > 0) {
        rlimit as {rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
        setrlimit(RLIMIT_AS, &as);
    }
#endif
    // A second bound in case the parent dies: CPU time a little above the wall-clock bound.
    const rlim_t cpu = rlim_t(limits.timeoutMs / 1000 + 2);
    rlimit cpuLimit {cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    int rc = 125;
    try {
        rc = work(fd);
    } catch (...) {
        rc = 124;
    }
    close(fd);
    _exit(rc);
}

} // namespace

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

BoundedRun RunBounded(const std::function<int(int fd)>& work, const BoundedLimits& limits)
{
    BoundedRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.detail = QString::fromLocal8Bit(strerror(errno));
        return run;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        run.detail = QString::fromLocal8Bit(strerror(errno));
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(work, fds[1], limits);
    }
    close(fds[1]);

    const qint64 deadline = NowMs() + limits.timeoutMs;
    bool killed = false;
    bool eof = false;
    char buffer[65536];
    while (!eof) {
        const qint64 left = deadline - NowMs();
        if (left <= 0) {
            run.status = BoundedRun::Status::TimedOut;
            killed = true;
            break;
        }
        pollfd p {fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            run.status = BoundedRun::Status::Crashed;
            killed = true;
            break;
        }
        if (ready == 0)
            continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            eof = true;
        } else if (n == 0) {
            eof = true;
        } else {
            if (run.output.size() + n > limits.maxOutput) {
                run.status = BoundedRun::Status::OutputTooLarge;
                killed = true;
                break;
            }
            run.output.append(buffer, n);
        }
    }
    close(fds[0]);
    if (killed)
        kill(pid, SIGKILL);

    // The child has closed its end; it should be gone at once, but stay within the bound.
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, killed ? 0 : WNOHANG);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR) {
            status = 0;
            break;
        }
        if (r == 0) {
            if (NowMs() >= deadline) {
                kill(pid, SIGKILL);
                killed = true;
                run.status = BoundedRun::Status::TimedOut;
            } else {
                timespec pause {0, 2 * 1000 * 1000};
                nanosleep(&pause, nullptr);
            }
        }
    }
    if (killed)
        return run;
    if (WIFEXITED(status)) {
        run.status = BoundedRun::Status::Finished;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
        // The CPU bound ends the child with SIGXCPU: that is a time-out, not a crash.
        run.status = run.signal == SIGXCPU ? BoundedRun::Status::TimedOut : BoundedRun::Status::Crashed;
    } else {
        run.status = BoundedRun::Status::Crashed;
    }
    return run;
}

} // namespace legacy
