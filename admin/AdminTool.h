#pragma once

#include "command/AdminCommand.h"
#include "command/AdminIo.h"

#include <QStringList>

// Runs one command line of uchebnik-admin (`args` without the program name) on the given
// streams and returns the exit code. Every failure is reported on io.err with what to fix.
int RunAdminTool(const QStringList& args, const AdminIo& io);
