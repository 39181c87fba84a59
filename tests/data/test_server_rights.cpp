// The classroom server as a workstation's login role sees it through libpq, not through
// the program: what the role may read, the functions it may call, and that a journal row
// can name only the student signed in on that session.
#include "data/ServerGrading.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/PgCluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// A connection of its own as the workstation's login role (or the owner).
class Login {
public:
    Login(const CourseFixture& f, const QString& user)
        : name_(QStringLiteral("login-%1").arg(++count_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        PgCluster* pg = PgCluster::Shared();
        db.setDatabaseName(f.database());
        db.setUserName(user);
        db.setConnectOptions(QStringLiteral("host=%1;port=%2").arg(pg->socketDir()).arg(pg->port()));
        ok_ = db.open();
    }
    ~Login()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool ok() const { return ok_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    // Runs a statement; the error text, empty when it ran.
    QString run(const QString& sql, const QVariantList& binds = {}, QList<QVariantList>* rows = nullptr) const
    {
        QSqlQuery q(db());
        if (!q.prepare(sql))
            return q.lastError().databaseText();
        for (const QVariant& b : binds)
            q.addBindValue(b);
        if (!q.exec())
            return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        while (rows && q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows->append(row);
        }
        return QString();
    }
    QVariant one(const QString& sql, const QVariantList& binds = {}) const
    {
        QList<QVariantList> rows;
        const QString error = run(sql, binds, &rows);
        if (!error.isEmpty())
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    // Signs in with a password's hash; the token the session was given, empty when none.
    QString signIn(const QString& hash) const
    {
        QList<QVariantList> rows;
        const QString error = run(QStringLiteral("select kod_student from uchebnik_sign_in(?)"), {hash}, &rows);
        if (!error.isEmpty() || rows.isEmpty())
            return QString();
        return one(QStringLiteral("select current_setting('uchebnik.token', true)")).toString();
    }

private:
    static inline int count_ = 0;
    QString name_;
    bool ok_ = false;
};

// Two students of one group, a test lesson 6 over the folder "testy\T1" with 3 questions
// and its key on the server.
void Course(CourseFixture& f, const QStringList& key = {QStringLiteral("A"), QStringLiteral("BC"), QStringLiteral("E")})
{
    f.addSpec(1, QStringLiteral("Программисты"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, QStringLiteral("Иванов Иван"), 10, QStringLiteral("ivanov"));
    f.addStudent(18, QStringLiteral("Петрова Анна"), 10, QStringLiteral("petrova"));
    f.addDiscipline(5, QStringLiteral("Физика"));
    f.addSpecDisc(1, 5);
    f.addTopic(7, QStringLiteral("Оптика"), 5);
    f.addKind(8, QStringLiteral("Тест"));
    f.addKind(1, QStringLiteral("Лекция"));
    f.addLesson(6, 6, 7, 5, 8, QStringLiteral("testy\\T1"), 3);
    f.addLesson(7, 7, 7, 5, 1, QStringLiteral("l\\1.htm"));
    QSqlDatabase db = f.db();
    schema::StoreKey(db, QStringLiteral("Testy/t1\\"), key);
}

QVariantList Choices(const QList<int>& c)
{
    QStringList items;
    for (int i = 0; i < 25; ++i)
        items << QString::number(c.value(i));
    return {QStringLiteral("{%1}").arg(items.join(QLatin1Char(',')))};
}

} // namespace

class ServerRightsTest : public QObject {
    Q_OBJECT
    PgCluster* pg_ = nullptr;

    std::unique_ptr<CourseFixture> Fixture()
    {
        FixtureOptions o;
        o.backend = Backend::Server;
        auto f = std::make_unique<CourseFixture>(o);
        if (!f->isValid())
            return nullptr;
        return f;
    }

private slots:
    void initTestCase()
    {
        pg_ = PgCluster::Shared();
        if (!pg_)
            QFAIL(qPrintable(PgCluster::Unavailable()));
    }

    void studentRoleIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("read the answer keys") << QStringLiteral("select * from kljuchi_testow");
        QTest::newRow("read the answers") << QStringLiteral("select * from otwety");
        QTest::newRow("write an answer") << QStringLiteral("insert into otwety (kod_zapisi, nomer) values (1, 1)");
        QTest::newRow("write a grade directly")
            << QStringLiteral("insert into jurnal (kod_student, data, otmetka, nn_uroka) values (18, current_date, 5, 6)");
        QTest::newRow("change a grade") << QStringLiteral("update jurnal set otmetka = 5");
        QTest::newRow("read the attempts") << QStringLiteral("select * from popytki");
        QTest::newRow("read the tokens") << QStringLiteral("select * from sessii");
        QTest::newRow("read the password hashes") << QStringLiteral("select pas from fio_student");
        QTest::newRow("ask whom a session is bound to") << QStringLiteral("select uchebnik_bound_student()");
        QTest::newRow("change the sign-in limit") << QStringLiteral("update store_meta set \"value\" = '1000000'");
    }

    void studentRoleIsRefused()
    {
        QFETCH(QString, sql);
        auto f = Fixture();
        QVERIFY(f);
        Course(*f);
        Login student(*f, pg_->studentLogin());
        QVERIFY(student.ok());
        const QString error = student.run(sql);
        QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    }

    // The catalogue: exactly the five functions, none of them handing out key lines.
    void studentRoleCallsExactlyTheseFunctions()
    {
        auto f = Fixture();
        QVERIFY(f);
        Login owner(*f, PgCluster::Superuser());
        QList<QVariantList> rows;
        const QString error = owner.run(
            QStringLiteral("select p.proname, pg_get_function_result(p.oid) from pg_proc p "
                           "join pg_namespace n on n.oid = p.pronamespace where n.nspname = current_schema() "
                           "and has_function_privilege('uchebnik_student', p.oid, 'execute') order by 1"),
            {}, &rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList names, results;
        for (const QVariantList& r : rows) {
            names << r[0].toString();
            results << r[1].toString();
        }
        QCOMPARE(names, (QStringList{"uchebnik_bind", "uchebnik_hand_in", "uchebnik_sign_in", "uchebnik_start_attempt",
                                     "uchebnik_visit"}));
        QCOMPARE(results, (QStringList{"boolean", "integer", "SETOF fio_student", "TABLE(attempt text, questions integer[])",
                                       "void"}));
        // Definer functions with a fixed search path.
        QCOMPARE(owner.one(QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                          "where n.nspname = current_schema() and p.prosecdef "
                                          "and array_to_string(p.proconfig, ',') like 'search_path=%'")).toInt(),
                 6);
    }

    // A visit names the student of the session's sign-in, and is written once per key;
    // a new session is bound again by the token alone.
    void visitsOnlyForTheSignedInStudent()
    {
        auto f = Fixture();
        QVERIFY(f);
        Course(*f);
        Login student(*f, pg_->studentLogin());
        const QString visit = QStringLiteral("select uchebnik_visit(?, ?, current_date, 7)");
        const QString before = student.run(visit, {QStringLiteral("k0"), 17});
        QVERIFY2(before.contains(QStringLiteral("не подтвердил вход")), qPrintable(before));
        QVERIFY(student.signIn(f->hashOf(QStringLiteral("wrong"))).isEmpty());
        const QString token = student.signIn(f->hashOf(QStringLiteral("ivanov")));
        QCOMPARE(token.size(), 64);
        QCOMPARE(student.run(visit, {QStringLiteral("k1"), 17}), QString());
        QCOMPARE(student.run(visit, {QStringLiteral("k1"), 17}), QString()); // the reply was lost: sent again
        QVERIFY(student.run(visit, {QStringLiteral("k2"), 18}).contains(QStringLiteral("отклонена")));
        QCOMPARE(f->rows(QStringLiteral("select kod_student, nn_uroka, otmetka is null from jurnal")),
                 (QList<QVariantList>{{17, 7, true}}));

        Login later(*f, pg_->studentLogin());
        QCOMPARE(later.one(QStringLiteral("select uchebnik_bind(?)"), {QStringLiteral("f").repeated(64)}).toBool(), false);
        QVERIFY(!later.run(visit, {QStringLiteral("k3"), 17}).isEmpty());
        QCOMPARE(later.one(QStringLiteral("select uchebnik_bind(?)"), {token}).toBool(), true);
        QCOMPARE(later.run(visit, {QStringLiteral("k3"), 17}), QString());
        QCOMPARE(f->count(QStringLiteral("jurnal")), 2);
    }

    void gradingFollowsTheKey_data()
    {
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<QList<int>>("questions");
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QList<int>>("right");
        // Slots past those listed hold question 1 and no choice.
        QTest::newRow("two letters on a line, each right") << QStringList{"A", "BC", "E"} << QList<int>{2, 2, 1}
                                                           << QList<int>{2, 3, 1} << QList<int>{1, 1, 1};
        QTest::newRow("a lower-case line matches nothing") << QStringList{"a", "B", "E"} << QList<int>{1, 2}
                                                           << QList<int>{1, 2} << QList<int>{0, 1};
        QTest::newRow("a missing line is wrong") << QStringList{"A", "B"} << QList<int>{3, 1} << QList<int>{5, 1}
                                                 << QList<int>{0, 1};
        QTest::newRow("a slot without a choice is wrong") << QStringList{"A", "B", "C"} << QList<int>{1, 1}
                                                          << QList<int>{0, 1} << QList<int>{0, 1};
        QTest::newRow("a capital inside other text counts") << QStringList{"ответ: D", "B", "C"} << QList<int>{1}
                                                            << QList<int>{4} << QList<int>{1};
    }

    // The server grades by the key it holds: per slot the choice's capital letter anywhere
    // on its question's line; one grade row and 25 answers per attempt, however often the
    // hand-in is sent; another student's session cannot hand it in.
    void gradingFollowsTheKey()
    {
        QFETCH(QStringList, key);
        QFETCH(QList<int>, questions);
        QFETCH(QList<int>, choices);
        QFETCH(QList<int>, right);
        auto f = Fixture();
        QVERIFY(f);
        Course(*f, key);
        Login student(*f, pg_->studentLogin());
        QVERIFY(!student.signIn(f->hashOf(QStringLiteral("ivanov"))).isEmpty());
        QList<QVariantList> attempt;
        QCOMPARE(student.run(QStringLiteral("select attempt, array_to_string(questions, ',') from uchebnik_start_attempt(6)"),
                             {}, &attempt),
                 QString());
        QCOMPARE(attempt.size(), 1);
        const QString id = attempt[0][0].toString();
        const QStringList drawn = attempt[0][1].toString().split(QLatin1Char(','));
        QCOMPARE(drawn.size(), 25);
        for (const QString& q : drawn)
            QVERIFY(q.toInt() >= 1 && q.toInt() <= 3);
        // The draw this case needs, set by the owner.
        QStringList fixed;
        for (int i = 0; i < 25; ++i)
            fixed << QString::number(questions.value(i, 1));
        f->exec(QStringLiteral("update popytki set woprosy = ?::integer[] where kljuch = ?"),
                {QStringLiteral("{%1}").arg(fixed.join(QLatin1Char(','))), id});

        int expected = 0;
        for (int r : right)
            expected += r;
        const QString handIn = QStringLiteral("select uchebnik_hand_in(?, ?::integer[])");
        Login other(*f, pg_->studentLogin());
        QVERIFY(!other.signIn(f->hashOf(QStringLiteral("petrova"))).isEmpty());
        QVERIFY(other.run(handIn, QVariantList{id} + Choices(choices)).contains(QStringLiteral("не принадлежит")));
        QCOMPARE(student.one(handIn, QVariantList{id} + Choices(choices)).toInt(), expected);
        QCOMPARE(student.one(handIn, QVariantList{id} + Choices({5, 5, 5})).toInt(), expected); // the first result stands
        QCOMPARE(f->rows(QStringLiteral("select kod_student, otmetka, nn_uroka, data = current_date from jurnal")),
                 (QList<QVariantList>{{17, qRound(expected / 5.0), 6, true}}));
        const QList<QVariantList> answers =
            f->rows(QStringLiteral("select nomer, wopros, wybor, werno from otwety order by nomer"));
        QCOMPARE(answers.size(), 25);
        for (int i = 0; i < 25; ++i)
            QCOMPARE(answers[i], (QVariantList{i + 1, questions.value(i, 1), choices.value(i), right.value(i)}));
    }

    // A test folder without a key on the server: the attempt names no key.
    void attemptWithoutAKey()
    {
        auto f = Fixture();
        QVERIFY(f);
        Course(*f);
        f->exec(QStringLiteral("delete from kljuchi_testow"));
        Login student(*f, pg_->studentLogin());
        QVERIFY(!student.signIn(f->hashOf(QStringLiteral("ivanov"))).isEmpty());
        QList<QVariantList> attempt;
        QCOMPARE(student.run(QStringLiteral("select attempt is null from uchebnik_start_attempt(6)"), {}, &attempt), QString());
        QCOMPARE(attempt, (QList<QVariantList>{{true}}));
        QCOMPARE(f->count(QStringLiteral("popytki")), 0);
    }

    // Guessing at machine speed: after 30 failures in the window a role and address are
    // refused with the wait in Russian; another login role still signs in.
    void signInsAreThrottledPerRoleAndAddress()
    {
        auto f = Fixture();
        QVERIFY(f);
        Course(*f);
        Login student(*f, pg_->studentLogin());
        // A long window, so that the 31st call falls into the same one.
        f->exec(QStringLiteral("insert into store_meta (\"key\", \"value\") values ('signin_window', '3600')"));
        const QString wrong = f->hashOf(QStringLiteral("wrong"));
        for (int i = 0; i < 30; ++i)
            QVERIFY(student.signIn(wrong).isEmpty());
        const QString refused = student.run(QStringLiteral("select * from uchebnik_sign_in(?)"), {f->hashOf(QStringLiteral("ivanov"))});
        QVERIFY2(refused.contains(QStringLiteral("Повторите вход через")), qPrintable(refused));
        QString error;
        QVERIFY(pg_->exec(f->database(), QStringLiteral("create role uc_second_login login in role uchebnik_student"), &error)
                || error.contains(QLatin1String("already exists")));
        Login second(*f, QStringLiteral("uc_second_login"));
        QVERIFY(!second.signIn(f->hashOf(QStringLiteral("ivanov"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ServerRightsTest)
#include "test_server_rights.moc"
