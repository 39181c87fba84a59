#include "command/DuplicateCodes.h"

#include "command/ToolError.h"

#include <QStringList>

QString DuplicateCodes::Describe(const schema::DuplicateCode& d)
{
    const QString code = d.code.toString();
    const QString t = d.table;
    QString text;
    if (t == QLatin1String("fio_student"))
        text = tr("%n students share the student code %1", nullptr, d.rows).arg(code);
    else if (t == QLatin1String("spec"))
        text = tr("%n specialities share the code %1", nullptr, d.rows).arg(code);
    else if (t == QLatin1String("gruppa"))
        text = tr("%n groups share the code %1", nullptr, d.rows).arg(code);
    else if (t == QLatin1String("disciplina"))
        text = tr("%n disciplines share the code %1", nullptr, d.rows).arg(code);
    else if (t == QLatin1String("tema"))
        text = tr("%n topics share the code %1", nullptr, d.rows).arg(code);
    else if (t == QLatin1String("wid"))
        text = tr("%n lesson kinds share the code %1", nullptr, d.rows).arg(code);
    else
        text = tr("%n lessons share the lesson number %1", nullptr, d.rows).arg(code);
    return QStringLiteral("%1 (%2.%3)").arg(text, d.table, d.field);
}

void DuplicateCodes::Refuse(const QSqlDatabase& db, const QString& then)
{
    const QList<schema::DuplicateCode> found = schema::FindDuplicateCodes(db);
    if (found.isEmpty())
        return;
    QStringList lines;
    for (const schema::DuplicateCode& d : found)
        lines << QStringLiteral("  ") + Describe(d);
    throw EToolError(tr("Rows share codes that must name one row each:\n%1\n%2").arg(lines.join(QLatin1Char('\n')), then));
}
