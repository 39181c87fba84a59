#pragma once

#include "tools/AdminIo.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// A parsed command line of one command.
struct AdminArgs {
    QStringList positional;
    QMap<QString, QString> values;     // options given once
    QMap<QString, QStringList> lists;  // repeatable options, in the order given
    QSet<QString> flags;
};

// One command of uchebnik-admin as the dispatcher lists, parses and runs it.
struct AdminCommand {
    QString name;      // "students add"
    QString usage;     // after the program name
    QString summary;   // one line for the overview
    QString help;      // the command's own help, after its usage line
    QStringList valueOptions;
    QStringList flagOptions;
    QStringList arguments; // names of the positional arguments
    std::function<int(const AdminArgs&, const AdminIo&)> run;
    QStringList listOptions = {}; // options that may be given several times
};
