#pragma once

#include <QString>
#include <QStringList>

// One uchebnik-admin command line run in the test process on buffers.
struct AdminResult {
    int code = -1;
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as written
    qint64 inputRead = 0; // bytes of standard input the command took
};

AdminResult RunAdmin(const QStringList& args, const QByteArray& input = QByteArray());
