#pragma once

#include "tools/AdminIo.h"

#include <QCoreApplication>
#include <QStringList>

// The texts of the dispatcher and of the commands in AdminTool.cpp.
class AdminTool {
    Q_DECLARE_TR_FUNCTIONS(AdminTool)
};

// Exit codes of uchebnik-admin.
enum AdminExit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Runs one command line of uchebnik-admin (`args` without the program name) on the given
// streams and returns the exit code. Every failure is reported on io.err with what to fix.
int RunAdminTool(const QStringList& args, const AdminIo& io);
