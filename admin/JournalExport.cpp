/*
 * Writes the journal to a device as CSV. WriteJournalCsv builds one SELECT that joins the journal
 * to its student, lesson, discipline, topic and kind, then writes the optional byte order mark,
 * the header and the rows as they are fetched. Names go through CsvField and dates through
 * DateField.
 */
#include "admin/JournalExport.h"

#include <QCoreApplication>

#include "core/Errors.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Gives a date as yyyy-MM-dd whether the driver returns a date type or text. From the text
// "2024-03-05 10:15:00" the first ten characters, "2024-03-05", parse and are returned; text that
// does not start with such a date comes back whole.
QString DateField(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(Qt::ISODate);
    const QString s = v.toString();
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(Qt::ISODate) : s;
}

} // namespace

int WriteJournalCsv(const QSqlDatabase& db, QIODevice& out, const JournalExportOptions& options)
{
    // The rows and order of the journal window, for every student or one.
    QString sql = QStringLiteral(
        "SELECT f.fio, d.Disziplina, t.Tema, w.wid_dejat, j.data, j.otmetka "
        "FROM jurnal j "
        "JOIN fio_student f ON f.kod_student = j.kod_student "
        "JOIN urok u ON u.n_uroka = j.nn_uroka "
        "JOIN disciplina d ON d.kod_disz = u.kod_disz "
        "JOIN tema t ON t.kod_tema = u.kod_tema "
        "JOIN wid w ON w.wid = u.wid ");
    // This test and the one that fills binds must stay alike: the placeholder needs exactly one
    // value when it is present and none when it is not.
    if (options.student)
        sql += QStringLiteral("WHERE j.kod_student = ? ");
    // The code after the name keeps two students of the same name from being mixed. Lessons sort
    // by the kind's code, not its name, and WriteOrder settles rows that are equal up to the date.
    sql += QStringLiteral("ORDER BY f.fio, f.kod_student, d.Disziplina, t.Tema, u.wid, j.data, ") + schema::WriteOrder(db, QStringLiteral("j"));
    QVariantList binds;
    if (options.student)
        binds << *options.student;
    // The rows are read once, from first to last, so the result need not allow stepping back.
    QSqlQuery q = db::Exec(db, sql, binds, db::Rows::ForwardOnly);

    const QByteArray crlf("\r\n");
    if (options.byteOrderMark)
        out.write("\xEF\xBB\xBF");
    if (options.fieldNames) {
        out.write("student,discipline,topic,kind,date,grade");
    } else {
        // Translated names may hold a comma or a quote, so they pass through CsvField; the fixed
        // field names above need no quoting.
        const QStringList header{QCoreApplication::translate("JournalExport", "student"),
                                 QCoreApplication::translate("JournalExport", "discipline"),
                                 QCoreApplication::translate("JournalExport", "topic"),
                                 QCoreApplication::translate("JournalExport", "kind"),
                                 QCoreApplication::translate("JournalExport", "date"),
                                 QCoreApplication::translate("JournalExport", "grade")};
        QStringList fields;
        for (const QString& h : header)
            fields << CsvField(h);
        out.write(fields.join(QLatin1Char(',')).toUtf8());
    }
    // Ends the header row of both branches.
    out.write(crlf);
    int rows = 0;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 4; ++i)
            fields << CsvField(q.value(i).toString());
        fields << DateField(q.value(4));
        fields << (q.value(5).isNull() ? QString() : q.value(5).toString());
        out.write(fields.join(QLatin1Char(',')).toUtf8());
        out.write(crlf);
        ++rows;
    }
    return rows;
}
