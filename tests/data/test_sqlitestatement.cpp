// Queries on the workstation store read their rows straight from the engine; each
// statement of the table below gives the same fields, rows, value types and error texts
// as the SQLite driver's own way of running it (prepare, bind, exec, next, each value
// taken as the datasets take a driver's value).
#include "core/Errors.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/EngineValue.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "tests/support/CourseFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

using Params = QList<QPair<QString, QVariant>>;

// What a statement gave: its fields and rows, or the text of its failure.
struct Outcome {
    QStringList fields;
    QList<QVariantList> rows;
    QString error;
    QList<QVariantList> table; // the rows of `mix` afterwards
};

// A table with every kind of value a cell can hold; `data` is a date field by its name.
void MakeMix(CourseFixture& f)
{
    f.exec(QStringLiteral("drop table if exists mix"));
    f.exec(QStringLiteral("create table mix(id integer primary key, n integer, r real, t text, data, b blob)"));
    const QList<QVariantList> rows = {
        {1, 0, 1.5, QString(), QStringLiteral("2026-12-25"), QByteArray("\x00\xff", 2)},
        {2, -5, 2.0, QStringLiteral("Иванов"), QStringLiteral("2026-12-25 10:30:00"), QByteArray("")},
        {3, 2147483647, -0.25, QString(""), QStringLiteral("not a date"), QVariant()},
        {4, 2147483648LL, 1e300, QStringLiteral(" O'Brien "), QString(""), QByteArray("x")},
        {5, std::numeric_limits<qint64>::min(), QVariant(), QStringLiteral("a\nb"), QStringLiteral("2026-02-30"), QVariant()},
        {6, QVariant(), 0.0, QStringLiteral("2026-12-25"), 20261225, QVariant()},
        {7, 3, 3.0, QStringLiteral("7"), QVariant(), QVariant()},
    };
    for (const QVariantList& r : rows)
        f.exec(QStringLiteral("insert into mix values (?,?,?,?,?,?)"), r);
    // The blobs and the empty text as typed values, not as the binds made them.
    f.exec(QStringLiteral("update mix set b=x'' where id=2"));
    f.exec(QStringLiteral("update mix set t='' where id=3"));
}

QList<QVariantList> Rows(const TDataSet& ds)
{
    QList<QVariantList> out;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < ds.FieldNames().size(); ++c)
            row << ds.Value(r, c);
        out << row;
    }
    return out;
}

// Through TQuery, as the windows run it.
Outcome Lean(CourseFixture& f, const QString& sql, const Params& params, bool exec)
{
    Outcome o;
    TQuery q;
    q.SQL->Add(sql);
    for (const auto& p : params)
        q.SetParam(p.first, p.second);
    try {
        if (exec) {
            q.ExecSQL();
        } else {
            q.Open();
            o.fields = q.FieldNames();
            o.rows = Rows(q);
        }
    } catch (const EDatabaseError& e) {
        o.error = e.Message();
    }
    o.table = f.rows(QStringLiteral("select * from mix order by id"));
    return o;
}

// The driver's way on the same connection: what the datasets read before.
Outcome Driver(CourseFixture& f, const QString& sql, const Params& params, bool exec)
{
    Outcome o;
    TQuery text;
    text.SQL->Add(sql);
    QSqlQuery q(db::Connection(QStringLiteral("ZUR_MELA")));
    q.setForwardOnly(true);
    if (!q.prepare(text.EngineSql())) {
        o.error = db::EngineText(q.lastError());
    } else {
        // By the statement's own spelling of each name, as TQuery binds them.
        for (const QString& name : ParameterNames(sql))
            for (const auto& p : params)
                if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                    q.bindValue(QLatin1Char(':') + name, db::ToEngine(p.second));
        if (!q.exec()) {
            o.error = db::EngineText(q.lastError());
        } else if (!exec && !q.isSelect()) {
            o.error = QStringLiteral("The statement returns no rows");
        } else if (!exec) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                o.fields << rec.fieldName(i);
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < rec.count(); ++i)
                    row << db::FromEngine(q.value(i), schema::IsDateFieldName(rec.fieldName(i)));
                o.rows << row;
            }
            if (q.lastError().isValid()) {
                o.error = db::EngineText(q.lastError());
                o.fields.clear();
                o.rows.clear();
            }
        }
    }
    q.finish();
    o.table = f.rows(QStringLiteral("select * from mix order by id"));
    return o;
}

// Same type and value, cell by cell (a null is an invalid variant on both sides).
void CompareRows(const QList<QVariantList>& lean, const QList<QVariantList>& driver)
{
    QCOMPARE(lean.size(), driver.size());
    for (int r = 0; r < lean.size(); ++r) {
        QCOMPARE(lean[r].size(), driver[r].size());
        for (int c = 0; c < lean[r].size(); ++c) {
            const QVariant& a = lean[r][c];
            const QVariant& b = driver[r][c];
            const QByteArray where = QByteArray::number(r) + "," + QByteArray::number(c) + ": " + a.typeName() + " "
                                     + a.toString().toUtf8() + " / " + b.typeName() + " " + b.toString().toUtf8();
            QVERIFY2(a.isValid() == b.isValid(), where);
            QVERIFY2(a.typeId() == b.typeId(), where);
            QVERIFY2(a == b, where);
        }
    }
}

} // namespace

class SqliteStatementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SetTestBackend(Backend::SQLite);
        SetDateTextLocale(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanupTestCase() { ResetDateTextLocale(); }

    void sameAsDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Params>("params");
        QTest::addColumn<bool>("exec");
        const auto row = [](const char* name, const char* sql, const Params& params = {}, bool exec = false) {
            QTest::newRow(name) << QString::fromUtf8(sql) << params << exec;
        };
        // Values of every kind, dates by field name, duplicate and quoted names.
        row("every column", "select * from mix order by id");
        row("a join with the same names twice", "select * from mix a, mix b where a.id=b.id and a.id<4");
        row("quoted and renamed columns", "select n as \"Кол\"\"во\", t \"data\", r+1 from mix order by id");
        row("aggregates", "select count(*), sum(r), max(t), avg(n), group_concat(t) from mix");
        row("no rows", "select * from mix where id>100");
        row("course tables in the local dialect",
            "select * from fio_student.db f, jurnal.db j where (f.kod_student=j.kod_student) order by j.data");
        row("typed expressions", "select 1, 2.5, 'x', null, x'00', cast(3 as real), '', 9223372036854775807");
        // Bound values.
        row("text, integer and date parameters", "select * from mix where t=:t or n=:n or data=:d",
            {{QStringLiteral("t"), QStringLiteral("Иванов")}, {QStringLiteral("n"), 3}, {QStringLiteral("d"), QDate(2026, 12, 25)}});
        row("a null parameter", "select :v is null, :w",
            {{QStringLiteral("v"), QVariant()}, {QStringLiteral("w"), QString()}});
        row("a real and a large parameter", "select :r * 2, :big + 0",
            {{QStringLiteral("r"), 0.5}, {QStringLiteral("big"), qlonglong(1) << 40}});
        row("one parameter used twice", "select * from mix where n=:n or id=:n", {{QStringLiteral("n"), 3}});
        row("a parameter named in another case", "select * from mix where n=:Num", {{QStringLiteral("NUM"), -5}});
        // Failures: while preparing, at the first row, at a later row.
        row("no such table", "select * from nothere");
        row("no such column", "select nothere from mix");
        row("a failure at the first row", "select abs(-9223372036854775808)");
        row("a failure at a later row",
            "select case when id>2 then abs(-9223372036854775808) else id end from mix order by id");
        row("a statement without rows opened", "update mix set n=n+1 where id=7");
        // Statements run for their effect.
        row("an insert", "insert into mix(id, t, data) values (:id, :t, :d)",
            {{QStringLiteral("id"), 8}, {QStringLiteral("t"), QStringLiteral("новый")}, {QStringLiteral("d"), QDate(2026, 1, 2)}},
            true);
        row("an insert refused by the key", "insert into mix(id) values (1)", {}, true);
        row("an update refused by the key", "update mix set id=2 where id=1", {}, true);
        row("a select run for its effect", "select * from mix", {}, true);
        row("a select failing at its first row", "select abs(-9223372036854775808) from mix", {}, true);
        row("a select failing after its first row",
            "select case when id>1 then abs(-9223372036854775808) else id end from mix order by id", {}, true);
    }

    void sameAsDriver()
    {
        QFETCH(QString, sql);
        QFETCH(Params, params);
        QFETCH(bool, exec);
        CourseFixture f;
        QVERIFY(f.isValid());
        f.addSpec(1, QStringLiteral("Программисты"));
        f.addGroup(10, QStringLiteral("П-11"), 1);
        f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QString());
        f.addJournal(17, QDate(2026, 12, 24), 5, 305);
        f.addJournal(17, QDate(2026, 12, 25), QVariant(), 306);
        MakeMix(f);
        const Outcome lean = Lean(f, sql, params, exec);
        MakeMix(f);
        const Outcome driver = Driver(f, sql, params, exec);
        QCOMPARE(lean.error, driver.error);
        QCOMPARE(lean.fields, driver.fields);
        CompareRows(lean.rows, driver.rows);
        CompareRows(lean.table, driver.table);
    }

    // A statement kept prepared gives the same again after the table changed under it.
    void sameAfterChange()
    {
        CourseFixture f;
        QVERIFY(f.isValid());
        MakeMix(f);
        const QString sql = QStringLiteral("select * from mix order by id");
        const Outcome before = Lean(f, sql, {}, false);
        f.exec(QStringLiteral("alter table mix add column extra integer default 4"));
        const Outcome lean = Lean(f, sql, {}, false);
        const Outcome driver = Driver(f, sql, {}, false);
        QCOMPARE(before.fields.size() + 1, lean.fields.size());
        QCOMPARE(lean.fields, driver.fields);
        CompareRows(lean.rows, driver.rows);
    }
};

QTEST_GUILESS_MAIN(SqliteStatementTest)

#include "test_sqlitestatement.moc"
