#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace legacy {

// What came back from work run in a child process.
struct BoundedRun {
    enum class Status { Finished, TimedOut, Crashed, OutputTooLarge, StartFailed };
    Status status = Status::StartFailed;
    int exitCode = -1;   // Finished: the child's exit code
    int signal = 0;      // Crashed: the signal that ended it
    QByteArray output;   // everything the child wrote to its descriptor
    QString detail;      // StartFailed: the system's reason
};

struct BoundedLimits {
    int timeoutMs = 30000;
    qint64 maxOutput = qint64(1) << 30;
    qint64 memoryBytes = qint64(1) << 30; // address space of the child
};

// Runs `work` in a forked child so that a library that loops or crashes on a damaged
// file cannot hang or kill the tool: the child is killed at the time bound, and a crash
// is reported instead of taken. `work` writes its result to the descriptor it gets and
// returns the child's exit code. The child runs no exit handlers and writes nothing to
// the tool's own standard output or error. Call with no other threads running.
BoundedRun RunBounded(const std::function<int(int fd)>& work, const BoundedLimits& limits);

// Writes all of `size` bytes, retrying on interruption; false on failure.
bool WriteAll(int fd, const void* data, size_t size);

} // namespace legacy
