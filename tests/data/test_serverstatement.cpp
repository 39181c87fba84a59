// Queries on a server store read their rows on libpq itself; each statement of the table
// below gives the same fields, rows, value types and error texts as the server driver's
// own way of running it (prepare, bind, exec, next, each value taken as the datasets take
// a driver's value).
#include "data/EngineValue.h"
#include "data/Schema.h"
#include "data/ServerStatement.h"
#include "data/Session.h"
#include "tests/support/PgCluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

using Params = QList<QPair<QString, QVariant>>;

// What one way of running a statement gave. A failure fills the error text and code and leaves
// select false and both lists empty, so two failed outcomes differ in those two strings alone.
struct Outcome {
    bool select = false;
    QStringList fields;
    QList<QVariantList> rows;
    QString error, code;
};

// Type and value for a failure message: an integer 5 shows as int(5). An invalid variant has no
// type name, so it shows as null().
QString Show(const QVariant& v)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(v.typeName() ? v.typeName() : "null"), v.toString());
}

// The reference side: the driver's prepare, bind, exec and next, with values passed through
// ToEngine and FromEngine.
Outcome ByDriver(const QSqlDatabase& db, const QString& sql, const Params& params)
{
    Outcome out;
    QSqlQuery q(db);
    // The result is kept until after the binds. When the prepare failed, exec is skipped, so
    // lastError still describes the prepare.
    bool ok = q.prepare(sql);
    for (const auto& p : params)
        q.bindValue(QLatin1Char(':') + p.first, db::ToEngine(p.second));
    ok = ok && q.exec();
    if (!ok) {
        out.error = db::EngineText(q.lastError());
        out.code = q.lastError().nativeErrorCode();
        return out;
    }
    out.select = q.isSelect();
    // Taken before the first next, so the field names are known even when no row follows.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        // The field name decides whether a value is read as a date, as with the column called
        // data.
        for (int i = 0; i < rec.count(); ++i)
            row << db::FromEngine(q.value(i), schema::IsDateFieldName(rec.fieldName(i)));
        out.rows << row;
    }
    return out;
}

// The side under test. Names and values go in as two lists in the same order, so position n of one
// belongs to position n of the other.
Outcome Direct(const QSqlDatabase& db, const QString& sql, const Params& params)
{
    QStringList names;
    QVector<QVariant> values;
    for (const auto& p : params) {
        names << p.first;
        values << db::ToEngine(p.second);
    }
    const db::ServerStatement st(sql, names);
    Outcome out;
    // A refused statement gets an error text of its own, so the comparison with the driver fails
    // instead of passing over a statement that never ran.
    if (!st.Valid()) {
        out.error = QStringLiteral("not taken");
        return out;
    }
    const db::ServerStatement::Result r = st.Run(db, values);
    if (r.error.isValid()) {
        out.error = db::EngineText(r.error);
        out.code = r.error.nativeErrorCode();
        return out;
    }
    out.select = r.select;
    out.fields = r.fields;
    for (const auto& row : r.rows)
        out.rows << QVariantList(row.cbegin(), row.cend());
    return out;
}

} // namespace

// One connection and one table serve all the rows. No statement below changes the table, so the
// rows can run alone or in any order.
class ServerStatementTest : public QObject {
    Q_OBJECT
    QSqlDatabase db_;

private slots:
    void initTestCase()
    {
        PgCluster* pg = PgCluster::Shared();
        QVERIFY2(pg, qPrintable(PgCluster::Unavailable()));
        db_ = db::OpenServer(pg->conninfo(pg->createDatabase()), QStringLiteral("lean"), QStringLiteral("test"));
        QSqlQuery q(db_);
        QVERIFY(q.exec(QStringLiteral(
            "create table mix(id integer primary key, n integer, s smallint, b bigint, r real, x numeric, "
            "t text, v varchar(20), c char(3), data date, ts timestamp, tz timestamptz, ok boolean, "
            "bin bytea, arr integer[])")));
        // Edge values: the smallest bigint, the largest integer, the date 0001-01-01, fractional
        // seconds, and empty texts and arrays beside nulls. The char(3) value 'ab' comes back
        // padded with a blank.
        QVERIFY(q.exec(QStringLiteral(
            "insert into mix values "
            "(1, 0, 1, 2147483648, 1.5, 12.25, 'Иванов', ' O''Brien ', 'ab', '2026-12-25', '2026-12-25 10:30:00', "
            "'2026-12-25 10:30:00+03', true, '\\x00ff', '{1,2,3}'), "
            "(2, -5, -1, -9223372036854775808, -0.25, 0, '', '', '', null, null, null, false, '', '{}'), "
            "(3, null, null, 7, null, null, null, null, null, '0001-01-01', '2026-02-28 23:59:59.5', null, null, null, null), "
            "(4, 2147483647, 0, 3, 1e30, -1e-5, 'a\nb', '2026-12-25', 'x', '2026-02-28', null, null, true, null, '{4}')")));
    }

    void sameAsTheDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Params>("params");
        QTest::newRow("every type") << QStringLiteral("select * from mix order by id") << Params{};
        // The marker :n stands twice and takes one value. With -5 the test :n < 0 holds, so all
        // four rows come back.
        QTest::newRow("parameters") << QStringLiteral("select id, t from mix where n = :n or id = :id or :n < 0 order by id")
                                    << Params{{QStringLiteral("n"), -5}, {QStringLiteral("id"), 3}};
        // The parameter :t is both an output column and a compared value. Row 1 matches by its
        // date and row 4 by its text in v.
        QTest::newRow("text and date values")
            << QStringLiteral("select id, :t as label, data from mix where data = :d or v = :t")
            << Params{{QStringLiteral("d"), QDate(2026, 12, 25)}, {QStringLiteral("t"), QStringLiteral("2026-12-25")}};
        // A plain = would never match a null; this form counts row 3, the one whose n is null.
        QTest::newRow("null value") << QStringLiteral("select count(*) from mix where n is not distinct from :n")
                                    << Params{{QStringLiteral("n"), QVariant()}};
        QTest::newRow("no rows") << QStringLiteral("select id, t from mix where id < 0") << Params{};
        // The types come from expressions, not table columns: a difference of dates is an integer,
        // and 5000000000 is too large for 32 bits.
        QTest::newRow("computed") << QStringLiteral("select 1 + 1 as two, 'x' || :s as joined, current_date - current_date as days, "
                                                    "null::date as data, 5000000000 as big")
                                  << Params{{QStringLiteral("s"), QStringLiteral("у")}};
        // The quoted ':n' is text and must stay so; the second :n takes the value.
        QTest::newRow("marker in a string") << QStringLiteral("select ':n' as s, id from mix where id = :n")
                                            << Params{{QStringLiteral("n"), 1}};
        // An update returns no rows, so select must be false on both sides. No row has id 0, so
        // the table keeps its contents.
        QTest::newRow("no statement") << QStringLiteral("update mix set n = n where id = :id")
                                      << Params{{QStringLiteral("id"), 0}};
        QTest::newRow("missing table") << QStringLiteral("select * from nowhere") << Params{};
        QTest::newRow("division by zero") << QStringLiteral("select 1 / (id - id) from mix") << Params{};
        QTest::newRow("text for a number") << QStringLiteral("select id from mix where n = :n")
                                           << Params{{QStringLiteral("n"), QStringLiteral("abc")}};
        // The function raises its own code, UC009, with a Cyrillic message, so both the code and
        // the encoding of the text are compared.
        QTest::newRow("raised by a function")
            << QStringLiteral("select uc_fail(:m)") << Params{{QStringLiteral("m"), QStringLiteral("Нет урока")}};
    }

    void sameAsTheDriver()
    {
        QFETCH(QString, sql);
        QFETCH(Params, params);
        // Repeated before each row, which "or replace" makes harmless; the last row of the table
        // calls this function.
        QSqlQuery(db_).exec(QStringLiteral("create or replace function uc_fail(m text) returns int language plpgsql as "
                                           "$$ begin raise exception using errcode = 'UC009', message = m; end $$"));
        const Outcome driver = ByDriver(db_, sql, params);
        const Outcome direct = Direct(db_, sql, params);
        QCOMPARE(direct.error, driver.error);
        QCOMPARE(direct.code, driver.code);
        QCOMPARE(direct.select, driver.select);
        QCOMPARE(direct.fields, driver.fields);
        // The loops below index direct by the driver's counts, so the sizes must agree first; a
        // failed QCOMPARE leaves the function.
        QCOMPARE(direct.rows.size(), driver.rows.size());
        for (int r = 0; r < driver.rows.size(); ++r)
            for (int c = 0; c < driver.fields.size(); ++c) {
                const QVariant a = direct.rows[r][c], b = driver.rows[r][c];
                // The type is compared on its own because QVariant's == converts between numbers:
                // an int 1 equals a qlonglong 1.
                QVERIFY2(a.typeId() == b.typeId() && a == b,
                         qPrintable(QStringLiteral("row %1 %2: %3, driver %4").arg(r).arg(driver.fields[c], Show(a), Show(b))));
            }
    }

    void cleanupTestCase()
    {
        // This object's copy of the connection goes first, then the connections are closed, and
        // the cluster they talk to stops last.
        db_ = QSqlDatabase();
        db::CloseAll();
        if (PgCluster* pg = PgCluster::Shared())
            pg->stop();
    }
};

QTEST_GUILESS_MAIN(ServerStatementTest)
#include "test_serverstatement.moc"
