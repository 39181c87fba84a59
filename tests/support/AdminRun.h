#pragma once

#include <QString>
#include <QStringList>

// One uchebnik-admin command line run in the test process on buffers.
struct AdminResult {
    int code = -1;
    QString out;
    QString err;
};

AdminResult RunAdmin(const QStringList& args, const QByteArray& input = QByteArray());
