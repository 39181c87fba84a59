#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Bounded waits on a classroom server. A statement on a server connection runs on a
// helper thread while the calling (user-interface) thread waits: it serves paint requests
// and nothing else (the wait pump), so windows repaint, and no input, timer or queued
// call is handled inside the wait. A statement that has not answered by its deadline has
// its connection dropped (the socket is shut down, which ends libpq's wait at once) and
// fails with the "server not answering" text. A store file's statements run where they
// are called.
namespace db {
// A server statement waits for its answer at most this long.
inline constexpr int StatementDeadlineMs = 10000;
// The server's own bound on one statement of the textbook (the tools set none).
inline constexpr int StatementTimeoutMs = 10000;
// Connecting waits this long unless the connection string sets its own connect_timeout.
inline constexpr int ConnectTimeoutS = 10;

// Runs `work` (statements on `db` only) and returns its result; see above. `deadlineMs`
// <= 0: no deadline of our own (connecting, which libpq bounds itself).
bool Call(const QSqlDatabase& db, const std::function<bool()>& work, int deadlineMs = StatementDeadlineMs);
// What a waiting thread does every few milliseconds; nothing by default. The frame
// installs the serving of paint requests.
void SetWaitPump(std::function<void()> pump);
void Pump();
// True when the last Call on `db` was ended by its deadline.
bool TimedOut(const QSqlDatabase& db);

// Whether the server still holds an open connection: reads what the server sent meanwhile
// (a session ended by a restart or a crash shows as end of input) without waiting.
bool Alive(const QSqlDatabase& db);

// Texts of the faults a classroom meets, for the default error box.
QString NotAnsweringText(const QString& where);
QString LostText(const QString& serverText);
} // namespace db
