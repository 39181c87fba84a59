// The locale the textbook follows: under a locale that names no language (C, POSIX) the
// Russian short date format and decimal comma; under any named locale that locale. The
// process's locale comes from the environment CTest gives each entry; the date text of
// statements reads back with the same format.
#include "core/SystemLocale.h"
#include "data/DateText.h"

#include <QtTest>

class TestSystemLocale : public QObject {
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("followed");
        QTest::newRow("C") << QLocale::c() << QStringLiteral("ru_RU");
        QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << QStringLiteral("ru_RU");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("en_US");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("de_DE");
        QTest::newRow("uk_UA") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << QStringLiteral("uk_UA");
    }
    void rule()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, followed);
        QCOMPARE(SystemLocaleFor(system).name(), followed);
    }

    // What this process shows and writes, for the locale its environment names.
    void thisProcess()
    {
        const QByteArray date = qgetenv("UC_EXPECT_DATE");
        const QByteArray decimal = qgetenv("UC_EXPECT_DECIMAL");
        QVERIFY2(!date.isEmpty() && !decimal.isEmpty(), "run by CTest with the expectations in the environment");
        const QDate day(2026, 12, 25);
        QCOMPARE(DateText(day), QString::fromUtf8(date));
        QCOMPARE(ParseDateText(DateText(day)), day);
        QCOMPARE(SystemLocale().decimalPoint(), QString::fromUtf8(decimal));
        // A row written on another day reads back too (no two-digit year).
        QCOMPARE(ParseDateText(DateText(QDate(1999, 1, 2))), QDate(1999, 1, 2));
    }
};

QTEST_GUILESS_MAIN(TestSystemLocale)
#include "test_systemlocale.moc"
