/*
 * Replaces SQLite's own like, lower and upper on one connection with versions built on Qt's
 * Unicode case rules. SQLite calls Like and Case with raw argument values; these turn them into
 * QString, fold or convert them, and give the result back to the context. The LIKE operator itself
 * goes through the function named like, so queries need no change.
 */
#include "data/SqliteFunctions.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace {

QString Folded(const QString& s)
{
    return s.toCaseFolded();
}

// Iterative match with backtracking to the last "%": linear in practice, no recursion.
bool Match(const QString& p, const QString& t, QChar escape)
{
    // After a mismatch the last "%" takes one more character and matching resumes behind it.
    // Pattern "%ab" on "aab": "%" takes nothing, "a" matches, "b" fails on the second "a"; "%"
    // then takes the first "a" and "ab" matches the rest.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const QChar c = p[pi];
            // An escaped character must match literally, so "%" and "_" lose their meaning after
            // the escape. An escape that ends the pattern falls through and is compared as an
            // ordinary character.
            if (!escape.isNull() && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (c == QLatin1Char('%')) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (c == QLatin1Char('_') || c == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    // The text is used up: what is left of the pattern may only be "%", which also matches
    // nothing.
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

QString TextArg(sqlite3_value* v)
{
    // The text is asked for before the byte count, as the count then belongs to the UTF-8 form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text[, escape]); NULL in, NULL out, as the built-in does.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    QChar escape;
    if (argc == 3) {
        const QString e = TextArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        // Folded like the pattern: with ESCAPE 'X' the folded pattern holds "x", which an unfolded
        // escape would miss.
        escape = Folded(e).front();
    }
    sqlite3_result_int(ctx, Match(Folded(TextArg(argv[0])), Folded(TextArg(argv[1])), escape) ? 1 : 0);
}

template <bool Upper>
void Case(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = (Upper ? TextArg(argv[0]).toUpper() : TextArg(argv[0]).toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `out` is gone once this returns.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void RegisterSqliteFunctions(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    // A connection of another driver has no handle of this type and is left as it is; the cast
    // below relies on this check.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    if (!handle)
        return;
    // Deterministic: the same arguments give the same result, which SQLite requires of functions
    // used in an index expression.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, Case<false>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, Case<true>, nullptr, nullptr, nullptr);
}
