#pragma once

#include "command/AdminCommand.h"

// The commands that set up a store and its students, and take the journal out.
AdminCommand InitCommand();
AdminCommand DemoCommand();
AdminCommand StudentsListCommand();
AdminCommand StudentsAddCommand();
AdminCommand PasswdCommand();
AdminCommand ExportJournalCommand();
AdminCommand CopyStoreCommand();
AdminCommand UpgradeCommand();
