#pragma once

#include <QString>
#include <atomic>
#include <thread>

// Makes a FIFO, and frees whoever blocks on it: once `afterMs` have passed, a thread opens
// it for writing and closes it again and again, so that a reader stuck in open() or
// read() gets an end of file. A fault that blocks on the FIFO then shows as a bound
// missed, not as a suite that hangs until the test runner kills it.
class FifoRelease {
public:
    FifoRelease(const QString& path, int afterMs);
    ~FifoRelease();
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    bool made() const { return made_; }
    // Whether a blocked reader was ever found (and let go).
    bool released() const { return released_; }

private:
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};
