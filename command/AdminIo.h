#pragma once

#include <QCoreApplication>
#include <QIODevice>
#include <QString>

// The streams a command works on: the process's own in the program, buffers in tests.
struct AdminIo {
    QIODevice* in = nullptr;   // passwords
    QIODevice* out = nullptr;  // results: reports, lists, CSV
    QIODevice* err = nullptr;  // errors, warnings, prompts
    int inFd = -1;             // descriptor behind `in` when it is a terminal, else -1
    int errFd = -1;            // descriptor behind `err` when it is a terminal (progress bars), else -1

    void Out(const QString& text) const { out->write(text.toUtf8()); }
    void Err(const QString& text) const { err->write(text.toUtf8()); }
    void Warn(const QString& text) const
    {
        Err(QCoreApplication::translate("AdminTool", "warning: %1").arg(text) + QLatin1Char('\n'));
    }
};
