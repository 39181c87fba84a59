#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The date text of statements and filters: the system locale's short date format (the
// Russian one when the system locale names no language, see SystemLocale),
// always with a four-digit year, so that it reads back as the same date.
QString DateText(const QDate& date);
QString DateFormat();
// Reads date text back; an invalid QDate when it is not a date in that format.
QDate ParseDateText(const QString& text);

// The locale the date text follows: SystemLocale() unless overridden. Tests override
// it, since QLocale::setDefault does not change the system locale.
QLocale DateTextLocale();
void SetDateTextLocale(const QLocale& locale);
void ResetDateTextLocale();
// The short format of `locale` with its year forced to four digits.
QString DateFormatOf(const QLocale& locale);
