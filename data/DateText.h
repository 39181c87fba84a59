#pragma once

#include <QDate>
#include <QString>

// The date text of statements and filters: the system locale's short date format,
// always with a four-digit year, so that it reads back as the same date.
QString DateText(const QDate& date);
QString DateFormat();
// Reads date text back; an invalid QDate when it is not a date in that format.
QDate ParseDateText(const QString& text);
