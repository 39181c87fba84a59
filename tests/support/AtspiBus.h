#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A private D-Bus session bus with the accessibility bus of at-spi2-core on it, for the
// process and the tools it starts (a screen reader's view read with python3-pyatspi).
// Made before the QApplication: it sets DBUS_SESSION_BUS_ADDRESS and turns Qt's AT-SPI
// bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Its processes are stopped by their ids.
class AtspiBus {
public:
    AtspiBus();
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // Runs a python3 (system interpreter, where pyatspi lives) script with arguments while
    // the event loop goes on, so that the program answers the reader; its standard output,
    // or empty with `failure` set.
    static QString RunReader(const QString& script, const QStringList& args, QString* failure, int timeoutMs = 60000);

private:
    QTemporaryDir dir_;
    QString error_;
    qint64 bus_ = 0;
    qint64 launcher_ = 0;
};
