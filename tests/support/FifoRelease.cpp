/*
 * Keeps a test from hanging on a FIFO: a background thread polls for a blocked reader and gives it
 * an end of file, until the destructor sets the stop flag and joins.
 */
#include "tests/support/FifoRelease.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoRelease::FifoRelease(const QString& path, int afterMs)
{
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    made_ = ::mkfifo(native.constData(), 0644) == 0;
    if (!made_)
        return;
    // The path is copied into the thread, which outlives the constructor's locals. It looks at
    // stop_ about every 20 ms, so destruction waits roughly one round.
    thread_ = std::thread([this, native, afterMs] {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(afterMs))
                continue;
            // Succeeds only while someone has it open for reading.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    });
}

FifoRelease::~FifoRelease()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}
