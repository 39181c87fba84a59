#pragma once

#include <QLocale>

// The operating system's locale as the textbook follows it (short date format, decimal
// separator): the system locale, except that a locale naming no language (C, POSIX, the
// default of fresh installs) is taken as Russian, the language of every window.
QLocale SystemLocale();
// The same rule for a given locale.
QLocale SystemLocaleFor(const QLocale& system);
