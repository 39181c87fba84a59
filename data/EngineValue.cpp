/*
 * Converts cell values in both directions between a database engine and the datasets, and turns a
 * driver error into an EDatabaseError. The two reading paths, a QVariant and raw UTF-8 bytes, meet
 * in TextValue, so empty text and date text come out alike on either. Writing sends dates back as
 * ISO text, the form the reading side parses.
 */
#include "data/EngineValue.h"

#include "core/Errors.h"
#include "data/Session.h"
#include "data/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <limits>

namespace db {

namespace {

// Empty text is null, as in the old tables; a date field's ISO text a QDate.
QVariant TextValue(const QString& s, bool dateColumn)
{
    if (s.isEmpty())
        return QVariant();
    if (dateColumn) {
        // Ten characters cover yyyy-MM-dd, so "2026-12-22 10:30" still gives a date; text that
        // fails to parse stays a string.
        const QDate d = QDate::fromString(QStringView(s).left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return s;
}

} // namespace

[[noreturn]] void RaiseEngine(const QSqlError& e)
{
    const QString text = db::EngineText(e);
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Database error") : text);
}

QVariant TextFromEngine(const char* utf8, qsizetype bytes, bool dateColumn)
{
    if (bytes == 0 || !utf8)
        return QVariant();
    return TextValue(QString::fromUtf8(utf8, bytes), dateColumn);
}

QVariant FromEngine(const QVariant& v, bool dateColumn)
{
    if (VarIsNull(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString:
        return TextValue(v.toString(), dateColumn);
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        // 2147483647 becomes an int; 2147483648 stays a qlonglong.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return v;
    }
    default:
        return v;
    }
}

QVariant ToEngine(const QVariant& v)
{
    if (VarIsNull(v))
        return QVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // The time of day is dropped.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    return v;
}

} // namespace db
