#include "data/EngineValue.h"

#include "core/Errors.h"
#include "data/Session.h"
#include "data/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <limits>

namespace db {

[[noreturn]] void RaiseEngine(const QSqlError& e)
{
    const QString text = db::EngineText(e);
    throw EDatabaseError(text.isEmpty() ? QStringLiteral("Database error") : text);
}

QVariant FromEngine(const QVariant& v, bool dateColumn)
{
    if (VarIsNull(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QVariant();
        if (dateColumn) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid())
                return d;
        }
        return s;
    }
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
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
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    return v;
}

} // namespace db
