/*
 * Converts field values to integers and text, choosing the path by the type the variant holds.
 * Both conversions deal with null first: VarToInt raises an error, VarToStr gives an empty text.
 * An integer conversion that cannot succeed ends in Fail, which throws EVariantError with the
 * source type as TypeName words it.
 */
#include "data/Variant.h"

#include "core/Errors.h"
#include "data/DateText.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

// The type names the conversion errors use.
QString TypeName(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return QStringLiteral("String");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("Date");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("Double");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    // Integer kinds land here and keep Qt's own name, so an oversized 64-bit value is reported as
    // type (qlonglong).
    default:
        return QString::fromLatin1(v.typeName() ? v.typeName() : "Unknown");
    }
}

[[noreturn]] void Fail(const QString& from, const QString& to)
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(from, to));
}

} // namespace

bool VarIsNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

int VarToInt(const QVariant& v)
{
    if (VarIsNull(v))
        Fail(QStringLiteral("Null"), QStringLiteral("Integer"));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toInt();
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        // Read as 64 bits so the range test sees the value before narrowing: 3000000000 is
        // refused, not wrapped to a negative int.
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(TypeName(v), QStringLiteral("Integer"));
        return int(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The cast of a NaN or an out-of-range double is undefined, so both are refused first. The
        // test precedes rounding: 2147483647.4 fails although it would round into range.
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            Fail(TypeName(v), QStringLiteral("Integer"));
        // So 2.5 gives 2 and 3.5 gives 4.
        return int(std::nearbyint(d)); // halves to even, as the old conversion rounds
    }
    case QMetaType::Bool:
        // True is -1, so callers must not compare the result with 1.
        return v.toBool() ? -1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // Blanks around the number are accepted, but the rest must be a decimal integer within
        // int: " 12 " gives 12, "12.0" and an empty text fail.
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            Fail(TypeName(v), QStringLiteral("Integer"));
        return n;
    }
    default:
        Fail(TypeName(v), QStringLiteral("Integer"));
    }
}

QString VarToStr(const QVariant& v)
{
    if (VarIsNull(v))
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return DateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return DateText(v.toDateTime().date());
    return v.toString();
}

bool VarIsNumeric(const QVariant& v)
{
    // Booleans and text holding digits answer false, though VarToInt can convert them.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
