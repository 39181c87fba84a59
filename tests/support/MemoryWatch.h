#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

// Resident memory of this process and every process below it (the page engine's helpers),
// sampled on a thread of its own every 100 ms, so that a GUI thread that is stuck or
// reading without end is still measured. Past the limit the process is aborted at once:
// a fault under test must fail the suite, not take the machine's memory.
class MemoryWatch {
public:
    // `headroom`: how far above the figure measured at the start the sum may go.
    explicit MemoryWatch(qint64 headroom);
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

    qint64 before() const { return before_; }
    qint64 peak() const { return peak_; }
    int samples() const { return samples_; }

    // The resident bytes of this process and its descendants now.
    static qint64 TreeResident();

private:
    qint64 before_ = 0;
    std::atomic<qint64> peak_{0};
    std::atomic<int> samples_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
