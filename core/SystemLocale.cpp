/*
 * SystemLocale passes the machine's locale through SystemLocaleFor, which holds the rule and reads
 * no global state.
 */
#include "core/SystemLocale.h"

QLocale SystemLocaleFor(const QLocale& system)
{
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

QLocale SystemLocale()
{
    return SystemLocaleFor(QLocale::system());
}
