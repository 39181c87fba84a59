#pragma once

// What the course tool suites share: files written into a course folder and the lines
// the course check prints.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

namespace checklines {

inline const QString Arrow = QStringLiteral(" \u203a ");

// Discipline › topic › kind, as a check line names a lesson.
inline QString Where(const QString& kind, const QString& topic = QStringLiteral("Оптика"),
                     const QString& discipline = QStringLiteral("Физика"))
{
    return discipline + Arrow + topic + Arrow + kind;
}

inline QString LessonLine(const char* severity, int nn, const QString& where, const QString& path, const QString& message)
{
    return QStringLiteral("%1: lesson %2 (%3)%4: %5")
        .arg(QLatin1String(severity))
        .arg(nn)
        .arg(where, path.isEmpty() ? QString() : QLatin1Char(' ') + path, message);
}

inline QByteArray Page(const QString& body, const QByteArray& head = QByteArray())
{
    return "<html><head>" + head + "</head><body>" + body.toUtf8() + "</body></html>\n";
}

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace checklines
