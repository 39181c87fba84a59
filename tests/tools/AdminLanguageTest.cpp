// uchebnik-admin speaks the language of the locale: Russian under a Russian locale, English
// under any other. The real program is run, as a teacher runs it.
#include "tests/support/ProgramLanguage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the administration program as a child process under two locales and compares its exit code,
// standard output and standard error with the wording expected in each language. Test slots hand a
// locale and arguments to one helper, which returns all three results decoded as UTF-8. A set of
// stores built once in a temporary folder is shared by the later slots, so these only read from
// them or run commands that must fail. The slot that adds data of its own makes a separate store
// first. Table-driven slots take their rows from the matching slot ending in _data.
const QString kRussian = QStringLiteral("ru_RU.UTF-8");
const QString kEnglish = QStringLiteral("C.UTF-8");

// The default code of -1 differs from 0, 1 and 2, the exit codes the tests expect, so an unfilled
// result cannot pass for a real one.
struct Run {
    int code = -1;
    QString out, err;
};

// Blocks until the program ends. The locale reaches the child through its environment alone, so
// the language of the test process itself plays no part. A child that crashed is reported as -1,
// because exitCode() has no meaning after a crash.
Run Admin(const QString& locale, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(EnvironmentInLanguage(locale));
    p.start(QStringLiteral(UC_ADMIN_PROGRAM), args);
    p.write(input);
    // Closing the channel gives the child end of file on standard input. Without it, a command
    // that reads its input to the end would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One Cyrillic letter anywhere is enough for true. Digits, Latin command names and the quotes « »
// do not count, so a Russian line may still contain names such as --colour.
bool HasCyrillic(const QString& text)
{
    // Static, so the pattern is compiled once although the function is called for line after line
    // of help and error text.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

} // namespace

// Qt Test runs initTestCase first and the other slots in the order they are declared. The members
// filled there must stay as they are afterwards: store_ doubles as the store with five kinds, so a
// kind added to it would break the plural test.
class AdminLanguageTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString store_;          // a store with the demo course's five kinds
    QString file_;           // a plain file where a folder is wanted
    QMap<int, QString> kindStores_; // stores with 1, 3 and 5 lesson kinds

    // Turns the placeholders of a table row into real paths under the temporary folder. With tmp_
    // at /tmp/x, "@tmp/new" becomes "/tmp/x/new", while "--colour" passes through unchanged. The
    // list is taken by value, so the fetched row keeps its placeholders and can be expanded again
    // for the second locale.
    QStringList Expanded(QStringList args) const
    {
        for (QString& a : args) {
            a.replace(QStringLiteral("@store"), store_);
            a.replace(QStringLiteral("@file"), file_);
            a.replace(QStringLiteral("@tmp"), tmp_.path());
        }
        return args;
    }

private slots:
    void initTestCase()
    {
        // Checked before anything is run, so a missing program fails here once; Qt Test skips the
        // remaining slots when initTestCase fails.
        QVERIFY(QFileInfo(QStringLiteral(UC_ADMIN_PROGRAM)).isExecutable());
        store_ = tmp_.filePath(QStringLiteral("store"));
        QCOMPARE(Admin(kEnglish, {"init", store_, "--kinds"}).code, 0);
        file_ = tmp_.filePath(QStringLiteral("plain.txt"));
        QFile f(file_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The store made with --kinds already serves the count of five, so only the stores for 1
        // and 3 are built below, each from a plain init plus one "kind add" per number.
        kindStores_[5] = store_;
        for (int n : {1, 3}) {
            const QString dir = tmp_.filePath(QStringLiteral("kinds-%1").arg(n));
            QCOMPARE(Admin(kEnglish, {"init", dir}).code, 0);
            for (int wid = 1; wid <= n; ++wid)
                QCOMPARE(Admin(kEnglish, {"kind", "add", dir, QString::number(wid), QStringLiteral("Вид %1").arg(wid)}).code, 0);
            kindStores_[n] = dir;
        }
    }

    // Every line of the overview reads Russian, command names and their arguments aside.
    void journalHeaderFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("Russian") << kRussian << QStringList{} << QByteArray("студент,дисциплина,тема,вид занятий,дата,оценка");
        QTest::newRow("English") << kEnglish << QStringList{} << QByteArray("student,discipline,topic,kind,date,grade");
        QTest::newRow("field names") << kRussian << QStringList{QStringLiteral("--header=fields")}
                                     << QByteArray("student,discipline,topic,kind,date,grade");
    }

    // A spreadsheet shows the teacher's own words, unless the field names are asked for.
    void journalHeaderFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, header);
        // --no-bom matters for the comparison below: a byte order mark would stand before the
        // first field name and the header would no longer match byte for byte.
        const Run r = Admin(locale, QStringList{QStringLiteral("export-journal"), store_, QStringLiteral("--no-bom")} + options);
        QCOMPARE(r.code, 0);
        // Cutting at the first carriage return isolates the header line, so any journal rows after
        // it do not matter. value(0) yields an empty array instead of reading out of range if
        // there is nothing to take.
        QCOMPARE(r.out.toUtf8().split('\r').value(0), header);
    }

    void helpFollowsTheLocale()
    {
        const Run ru = Admin(kRussian, {"--help"});
        QCOMPARE(ru.code, 0);
        QVERIFY2(ru.out.startsWith(QStringLiteral("Использование: uchebnik-admin COMMAND [ARGUMENTS]\n")), qPrintable(ru.out));
        QVERIFY(ru.out.contains(QStringLiteral("\nКоманды:\n")));
        QVERIFY(ru.out.contains(QStringLiteral("Коды завершения: 0 — выполнено")));
        // A command's line, or the line after it when the usage is long, carries its summary.
        const QStringList lines = ru.out.section(QStringLiteral("Команды:\n"), 1).section(QStringLiteral("\n\n"), 0, 0).split(QLatin1Char('\n'));
        // Guards the loop against passing on nothing: if the heading were missing, section() would
        // return an empty string and split() a single empty line.
        QVERIFY(lines.size() > 10);
        for (int i = 0; i < lines.size(); ++i) {
            // A line with fewer than three leading spaces starts a command. When the next line is
            // deeply indented, that one holds the summary and is searched instead. Continuation
            // lines themselves begin with three spaces, so the check below passes over them.
            const bool wrapped = !lines[i].startsWith(QStringLiteral("   ")) && i + 1 < lines.size()
                && lines[i + 1].startsWith(QStringLiteral("                                     "));
            if (!lines[i].startsWith(QStringLiteral("   ")))
                QVERIFY2(HasCyrillic(wrapped ? lines[i + 1] : lines[i]), qPrintable(lines[i]));
        }
        QVERIFY(!ru.out.contains(QStringLiteral("Usage")));

        const Run ruCommand = Admin(kRussian, {"help", "export-journal"});
        QCOMPARE(ruCommand.code, 0);
        QVERIFY2(ruCommand.out.contains(QStringLiteral("Использование: uchebnik-admin export-journal {DIR | --server CONNINFO}")), qPrintable(ruCommand.out));
        QVERIFY(ruCommand.out.contains(QStringLiteral("только строки этого студента")));

        const Run en = Admin(kEnglish, {"--help"});
        QCOMPARE(en.code, 0);
        QVERIFY2(en.out.startsWith(QStringLiteral("Usage: uchebnik-admin COMMAND [ARGUMENTS]\n")), qPrintable(en.out));
        QVERIFY(en.out.contains(QStringLiteral("create an empty course store in DIR")));
        // Stricter than the Russian side: not one Cyrillic letter may appear in the whole English
        // help, whereas the Russian help keeps Latin command names.
        QVERIFY2(!HasCyrillic(en.out), qPrintable(en.out));
    }

    // Code 2 goes with a command line that is itself wrong (missing, unknown or malformed parts),
    // code 1 with a well-formed command that cannot be carried out on the given store or folder.
    // The texts are fragments to be found in standard error, not whole messages. Rows using
    // @tmp/none depend on no test ever creating that path.
    void errorsFollowTheLocale_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("no command") << QStringList{} << 2 << "Использование: uchebnik-admin" << "Usage: uchebnik-admin";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "Неизвестная команда «frobnicate»"
                                         << "unknown command \"frobnicate\"";
        QTest::newRow("half a command") << QStringList{"students"} << 2 << "После «students» укажите \"list\" или \"add\""
                                        << "\"students\" needs \"list\" or \"add\"";
        QTest::newRow("missing argument") << QStringList{"init"} << 2 << "Не хватает аргумента DIR." << "DIR is missing.";
        QTest::newRow("unknown option") << QStringList{"init", "@tmp/new", "--colour"} << 2
                                        << "У команды «init» нет параметра --colour" << "\"init\" knows no option --colour";
        QTest::newRow("not a number") << QStringList{"passwd", "@store", "x"} << 2 << "должно быть целым числом, а не «x»"
                                      << "must be a whole number, not \"x\"";
        QTest::newRow("no store") << QStringList{"students", "list", "@tmp/none"} << 1 << "нет базы курса"
                                  << "There is no course store";
        QTest::newRow("store exists") << QStringList{"init", "@store"} << 1 << "уже есть база курса"
                                      << "already holds a course store";
        QTest::newRow("no such student") << QStringList{"passwd", "@store", "7"} << 1 << "В базе нет студента 7"
                                         << "There is no student 7";
        QTest::newRow("no such group") << QStringList{"students", "add", "@store", "--fio", "Иванов И. И.", "--group", "9"} << 1
                                       << "В базе нет группы 9" << "There is no group 9";
        QTest::newRow("no legacy folder") << QStringList{"import", "@tmp/none", "@tmp/imported"} << 1 << "Папки курса"
                                          << "The course folder";
        QTest::newRow("check of a file") << QStringList{"check", "@file"} << 1 << "— не папка" << "is not a folder";
        QTest::newRow("no such lesson") << QStringList{"lesson", "remove", "@store", "5"} << 1 << "Нет урока 5"
                                        << "There is no lesson 5";
        QTest::newRow("empty group name") << QStringList{"group", "add", "@store", "", "--spec", "1"} << 2 << "Пустое название группы"
                                          << "The group's name is empty";
        QTest::newRow("no such topic") << QStringList{"test", "add", "@store", "--topic", "3", "@tmp"} << 1 << "Нет темы 3"
                                       << "There is no topic 3";
    }
    void errorsFollowTheLocale()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        // Each row's command runs twice on the same store, first in Russian and then in English.
        // Both runs must meet the same state, so a row has to be a command that fails without
        // changing anything.
        const Run ru = Admin(kRussian, Expanded(args));
        QCOMPARE(ru.code, code);
        QVERIFY2(ru.err.contains(russian), qPrintable(ru.err));
        QVERIFY2(!ru.err.contains(english), qPrintable(ru.err));
        // Only lines with the program's own prefix must contain Russian; other lines of standard
        // error are left unchecked here.
        for (const QString& line : ru.err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("uchebnik-admin: ")))
                QVERIFY2(HasCyrillic(line), qPrintable(line));

        const Run en = Admin(kEnglish, Expanded(args));
        QCOMPARE(en.code, code);
        QVERIFY2(en.err.contains(english), qPrintable(en.err));
        // The group row passes a Russian name as an argument, and a message may quote it back. It
        // is removed from a copy, since remove() edits the string in place, and what is left must
        // hold no Cyrillic.
        QVERIFY2(!HasCyrillic(QString(en.err).remove(QStringLiteral("Иванов И. И."))), qPrintable(en.err));
    }

    // The catalogue carries the three Russian plural forms, picked by the count.
    void countsTakeTheRussianPluralForms_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("1") << 1 << "1 вид занятий\n" << "1 kinds\n";
        QTest::newRow("3") << 3 << "3 вида занятий\n" << "3 kinds\n";
        QTest::newRow("5") << 5 << "5 видов занятий\n" << "5 kinds\n";
    }
    void countsTakeTheRussianPluralForms()
    {
        QFETCH(int, kinds);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        const Run ru = Admin(kRussian, {"kind", "list", kindStores_.value(kinds)});
        QCOMPARE(ru.code, 0);
        // The count goes to standard error and the list to standard output, one line per kind.
        // That keeps the output usable as plain data, and the two streams are checked apart.
        QCOMPARE(ru.err, russian);
        QCOMPARE(ru.out.count(QLatin1Char('\n')), kinds);
        QCOMPARE(Admin(kEnglish, {"kind", "list", kindStores_.value(kinds)}).err, english);
    }

    // What a command did reads Russian too, and the data it prints stay as stored.
    void resultsFollowTheLocale()
    {
        // A store of its own, because the steps below add records. Being new, it numbers its first
        // speciality, discipline and topic 1, and later commands refer to those numbers, so the
        // order of the steps matters.
        const QString dir = tmp_.filePath(QStringLiteral("results"));
        const Run created = Admin(kRussian, {"init", dir, "--kinds"});
        QCOMPARE(created.code, 0);
        QVERIFY2(created.out.startsWith(QStringLiteral("Создана пустая база курса: ")), qPrintable(created.out));
        QVERIFY(created.out.contains(QStringLiteral("Добавлен вид занятий 8 «Тест»: его уроки проходят как тест.")));
        const Run spec = Admin(kRussian, {"speciality", "add", dir, "Программное обеспечение"});
        QCOMPARE(spec.code, 0);
        QCOMPARE(spec.out, QStringLiteral("Добавлена специальность 1 «Программное обеспечение».\n"));
        // One speciality, one question: the nouns agree.
        const Run discipline = Admin(kRussian, {"discipline", "add", dir, "Физика", "--spec", "1"});
        QCOMPARE(discipline.out, QStringLiteral("Добавлена дисциплина 1 «Физика» для специальности 1.\n"));
        QCOMPARE(Admin(kRussian, {"topic", "add", dir, "--discipline", "1", "Оптика"}).code, 0);
        const QString test = tmp_.filePath(QStringLiteral("results-test"));
        QVERIFY(QDir().mkpath(test));
        for (const char* name : {"1.htm", "2.htm", "otwet.txt"}) {
            // The file object goes out of scope at the end of each pass, which flushes and closes
            // it before the program reads the folder.
            QFile f(QDir(test).filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The key as typed on a Russian layout: a Cyrillic capital, then a lowercase Latin letter.
            f.write(QByteArray(name) == "otwet.txt" ? QByteArray("\xd0\x90\nb\n") : QByteArray("<html><body>?</body></html>"));
        }
        const Run key = Admin(kRussian, {"test", "add", dir, "--topic", "1", test});
        QCOMPARE(key.code, 1);
        QVERIFY2(key.err.contains(QStringLiteral("строка 1: русская буква «А» вместо латинской A"))
                     && key.err.contains(QStringLiteral("строка 2: строчная «b» — нужна заглавная B")),
                 qPrintable(key.err));
        // With no students the header row is still printed, and the zero count takes the same
        // plural form as 5.
        const Run list = Admin(kRussian, {"students", "list", dir});
        QCOMPARE(list.code, 0);
        QCOMPARE(list.out, QStringLiteral("код\tФИО\tкод группы\tгруппа\tпароль\n"));
        QCOMPARE(list.err, QStringLiteral("0 студентов\n"));
        const Run fields = Admin(kRussian, {"students", "list", dir, "--header=fields"});
        QCOMPARE(fields.out, QStringLiteral("kod_student\tfio\tkod_gruppa\tgruppa\tpassword\n"));
    }
};

QTEST_GUILESS_MAIN(AdminLanguageTest)
#include "AdminLanguageTest.moc"
