#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a program as an account that may not write some files. File modes do not stop
// root (as the tests run in CI): there the program runs as the user nobody (runuser), and
// the files are made readable for it but not writable; for any other user the program
// runs as that user, with its write rights on the files taken away.
namespace unprivileged {

struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Takes away write rights on these files and folders (keeping them readable); the
// folders above them are made passable for the account the program runs as.
void MakeReadOnly(const QStringList& paths);
// Gives the write rights back (for clean-up).
void MakeWritable(const QStringList& paths);

// Lets that account reach these files: the folders above them are made passable (when the
// account is another one), nothing else changes.
void MakeReachable(const QStringList& paths);

// Runs `program` with `args` as that account, waits up to `timeoutMs`. As root the program
// runs from a copy in a temporary folder nobody may enter (with the catalogues beside it),
// so that it runs from a build tree in any folder, also one only root may enter.
Result Run(const QString& program, const QStringList& args, int timeoutMs = 60000);
Result Run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 60000);

} // namespace unprivileged
