/*
 * Sums the resident memory of this process and its descendants from /proc and aborts the process
 * when the sum passes a limit. The constructor measures the starting figure, then its thread
 * samples until the destructor raises stop_ and joins it. The counters are atomics because that
 * thread writes them while others may read.
 */
#include "tests/support/MemoryWatch.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Field 4 of /proc/PID/stat, after the command name in parentheses.
qint64 ParentOf(const QByteArray& stat)
{
    // The command name may itself hold spaces and parentheses, so the last one counts: "12 (a) b)
    // S 7" leaves "S 7", and fields[1] is parent 7.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

qint64 Resident(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second field of statm counts resident pages, hence the multiplication by the page size.
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

qint64 MemoryWatch::TreeResident()
{
    QHash<qint64, QList<qint64>> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& p : pids) {
        bool ok = false;
        const qint64 pid = p.toLongLong(&ok);
        if (!ok)
            continue;
        // A process can end between the listing and this open; it is then left out.
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (f.open(QIODevice::ReadOnly))
            children[ParentOf(f.readAll())] << pid;
    }
    qint64 sum = 0;
    QList<qint64> todo{qint64(::getpid())};
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeLast();
        sum += Resident(pid);
        todo += children.value(pid);
    }
    return sum;
}

MemoryWatch::MemoryWatch(qint64 headroom) : before_(TreeResident())
{
    peak_ = before_;
    thread_ = std::thread([this, headroom] {
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            // Every 100 ms, however long a sample takes.
            next += std::chrono::milliseconds(100);
            // After a slow sample this deadline has already passed and the sleep returns at once.
            std::this_thread::sleep_until(next);
            const qint64 now = TreeResident();
            ++samples_;
            if (now > peak_)
                peak_ = now;
            if (now > before_ + headroom) {
                std::fprintf(stderr, "MemoryWatch: %lld bytes resident, %lld at the start: aborting\n",
                             static_cast<long long>(now), static_cast<long long>(before_));
                std::abort();
            }
        }
    });
}

MemoryWatch::~MemoryWatch()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}
