// Table filter expressions, parsed and matched against a few rows.
#include "FuzzTarget.h"

#include "core/Errors.h"
#include "data/Filter.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool caseInsensitive = data[0] & 1;
    const bool partial = data[0] & 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    static const QStringList fields = {QStringLiteral("Komu"), QStringLiteral("Ot_kogo"), QStringLiteral("Data"),
                                       QStringLiteral("Wopros"), QStringLiteral("Otwet"), QStringLiteral("nn")};
    static const QList<QVector<QVariant>> rows = {
        {QStringLiteral("Иванов И.И."), QStringLiteral("O'Brien"), QDate(2026, 12, 22), QStringLiteral("Вопрос"),
         QVariant(), 5},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("ёж*"), QString(), QDate(1, 1, 1), QStringLiteral("{\\rtf1 x}"), QStringLiteral(""), -7},
    };
    try {
        const TableFilter filter(text, fields, caseInsensitive, partial);
        for (const QVector<QVariant>& row : rows)
            filter.Matches(row);
    } catch (const Exception&) {
        // Malformed text, unknown fields and literals of the wrong kind are errors the
        // question board reports.
    }
    return 0;
}
