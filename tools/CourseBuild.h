#pragma once

#include "tools/AdminCommand.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

// The commands that build a course without SQL: specialities, groups, disciplines,
// topics, kinds and lessons, each all-or-nothing, with codes chosen by the tool.
class CourseBuild {
    Q_DECLARE_TR_FUNCTIONS(CourseBuild)
};

// Fills table wid with the demo course's lesson kinds (1, 3, 5, 6, 8) in the caller's
// transaction (a new store's); returns what it did, a line per kind.
QStringList AddDemoKinds(QSqlDatabase& db);

QList<AdminCommand> CourseBuildCommands();
