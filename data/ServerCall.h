#pragma once

#include <QSqlDatabase>
#include <QString>

class QElapsedTimer;
class QSqlDriver;
struct pg_conn;
#include <functional>

// Bounded waits on a classroom server. A statement on a server connection runs on a
// helper thread (Call), or is sent by the calling thread itself (Await), while the calling
// (user-interface) thread waits: it serves paint requests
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

// The same bounded wait for a statement sent on the server connection's own handle by
// the calling thread (no helper thread): StartWait before sending, then Await until
// libpq holds the next result; `clock` runs since the send. False when the connection
// broke or the deadline dropped it (TimedOut tells which).
pg_conn* ServerHandle(const QSqlDatabase& db);
void StartWait(const QSqlDatabase& db);
bool Await(const QSqlDatabase& db, pg_conn* c, const QElapsedTimer& clock, int deadlineMs = StatementDeadlineMs);

// Whether the server still holds an open connection: reads what the server sent meanwhile
// (a session ended by a restart or a crash shows as end of input) without waiting.
bool Alive(const QSqlDatabase& db);

// The administration tool's statements may rightly run for minutes (a copy of a school's
// store, an index over its journal) and are not bounded by time. What is bounded is how
// long the server may stay silent about them: every WatchIntervalMs a watch thread asks
// the server, on a second connection, what the tool's session is doing. A server that
// gives no answer within WatchAnswerMs (host frozen, server stalled, network gone) has the
// tool's connection dropped: the waiting statement fails with the "not answering" text.
// Any answer, a refusal included, shows the server alive. One backend stopped alone
// cannot be told from one working on a long statement without access to the server's
// machine: that wait lasts until the person ends the command.
inline constexpr int WatchIntervalMs = 5000;
inline constexpr int WatchAnswerMs = 10000;
// Starts watching the open server connection `db`; `conninfo` (libpq keywords, no
// secret) opens the second connection. Watching ends with StopWatch or the process.
void Watch(const QSqlDatabase& db, const QString& conninfo);
void StopWatch(const QString& connectionName);
// True when the watch dropped the connection because the server fell silent.
bool DroppedSilent(const QString& connectionName);
// The "not answering" text when `driver` is that of a connection the watch dropped so;
// empty otherwise.
QString SilentText(const QSqlDriver* driver);

// Texts of the faults a classroom meets, for the default error box.
QString NotAnsweringText(const QString& where);
QString LostText(const QString& serverText);
} // namespace db
