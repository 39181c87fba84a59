// The commands of uchebnik-admin: help and errors, students and passwords, the journal export.
#include "tests/tools/RunSuite.h"
#include "LegacyFixture.h"
#include "data/Passwords.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/ProgramLanguage.h"
#include "tests/support/AdminRun.h"
#include "admin/AdminTool.h"
#include "admin/JournalExport.h"
#include "admin/PasswordInput.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Result = AdminResult;

Result Run(const QStringList& args, const QByteArray& input = QByteArray())
{
    // `input` is what the command finds on its standard input; left out, there is nothing to read.
    return RunAdmin(args, input);
}

// RFC 4180 as a spreadsheet reads it.
QList<QStringList> ParseCsv(const QString& text)
{
    // One pass over the text: `field` collects characters, `row` the finished fields and `rows`
    // the finished rows, while `quoted` tells whether commas and line ends count as text. For
    // example a,"b ""c""" followed by CR LF gives one row with the fields a and b "c".
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote mark stands for one, and the extra step skips its
                // second half. A single one ends the quoted part, but not the field.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // Only CR LF ends a row. A lone CR or LF outside quotes stays in the field, so an
            // export with other line ends would not compare equal.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
            any = true;
        }
    }
    // Text that stops without CR LF, or inside quotes, still yields its last row; text that ends
    // in CR LF gets no empty row added.
    if (!field.isEmpty() || !row.isEmpty() || quoted)
        rows << (row << field);
    Q_UNUSED(any);
    return rows;
}

// Reads the column directly from the database, so a test sees what was saved and not what the tool
// reports. An empty string stands for a failed query as well as for an unknown student.
QString StoredHash(const QString& dir, int kod)
{
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    q.prepare(QStringLiteral("select pas from fio_student where kod_student = ?"));
    q.addBindValue(kod);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

// Hashes with the hasher made for this very store. Comparing the result with StoredHash needs a
// hash that comes out the same each time for one password in one store.
QString HashIn(const QString& dir, const QString& password)
{
    StoreHandle store(StoreFileOf(dir), false);
    return PasswordHasher::ForStore(store.Db()).Hash(password);
}

// Writes the group past the tool under test. A student can only be added to a group that exists,
// so this runs after "init" and before "students add".
void AddGroup(const QString& dir, int kod, const QString& name)
{
    StoreHandle store(StoreFileOf(dir), false);
    QSqlQuery q(store.Db());
    q.prepare(QStringLiteral("insert into gruppa (kod_gruppa, gruppa, kod_spec) values (?, ?, 1)"));
    q.addBindValue(kod);
    q.addBindValue(name);
    // Ends the whole run: a QVERIFY in a helper would only leave the helper and let the test go
    // on.
    if (!q.exec())
        qFatal("cannot add a group");
}

} // namespace

// Qt Test runs the private slots in the order of declaration and feeds each test from the slot of
// the same name with _data, where there is one. The tests share one temporary folder but use
// different names inside it, so none depends on what another left there.
class AdminCliTest : public QObject {
    Q_OBJECT
private slots:
    void helpAndBadUse_data();
    void helpAndBadUse();
    void initCreatesAndNeverReplaces();
    void studentsAndPasswords();
    void passwordLines_data();
    void passwordLines();
    void passwordFromATerminalIsNotEchoed();
    void csvField_data();
    void csvField();
    void exportOpensInASpreadsheet();
    void exportFormulaCellsAsText();
    void importReportsAndNeverPrintsPasswords();
    void theProgramItself();

private:
    // Lives as long as the suite object and is removed with it. No test may create "some" in it,
    // because helpAndBadUse checks that it is absent.
    QTemporaryDir tmp_;
};

// One row per command line, with the exit code, the stream and a piece of the text expected. The
// codes follow one rule: 0 for help, 2 for a command line that is wrong in itself, 1 for a
// well-formed command that could not be carried out.
void AdminCliTest::helpAndBadUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("onOut"); // the text on standard output, else on standard error
    QTest::addColumn<QString>("text");
    // `none` is a folder that does not exist, for commands that need one. `some` is a target that
    // a refused command must not create.
    const QString none = tmp_.filePath(QStringLiteral("no-such-folder"));
    const QString some = tmp_.filePath(QStringLiteral("some"));
    QTest::newRow("overview") << QStringList {"--help"} << 0 << true << "import SRC DIR [--codepage N]";
    QTest::newRow("overview -h") << QStringList {"-h"} << 0 << true << "export-journal {DIR | --server CONNINFO} [--student KOD]";
    QTest::newRow("help of a command") << QStringList {"help", "passwd"} << 0 << true
                                       << "Usage: uchebnik-admin passwd {DIR | --server CONNINFO} KOD_STUDENT";
    QTest::newRow("--help of a command") << QStringList {"students", "add", "--help"} << 0 << true
                                         << "Usage: uchebnik-admin students add {DIR | --server CONNINFO} --fio NAME --group KOD";
    // The request for help has to win although the command already has its arguments; "a" and "b"
    // need not exist.
    QTest::newRow("--help after arguments") << QStringList {"import", "a", "b", "--help"} << 0 << true << "--codepage N";
    QTest::newRow("nothing") << QStringList {} << 2 << false << "Usage: uchebnik-admin COMMAND";
    QTest::newRow("unknown command") << QStringList {"frobnicate"} << 2 << false << "unknown command \"frobnicate\"";
    QTest::newRow("students alone") << QStringList {"students"} << 2 << false << "\"students\" needs \"list\" or \"add\"";
    QTest::newRow("missing folder") << QStringList {"init"} << 2 << false << "DIR is missing.";
    QTest::newRow("missing target") << QStringList {"import", some} << 2 << false << "DIR is missing.";
    QTest::newRow("extra argument") << QStringList {"init", some, some} << 2 << false << "takes no further argument";
    // The folder argument is valid here, so init would have work to do if the option were merely
    // ignored.
    QTest::newRow("unknown option") << QStringList {"init", some, "--force"} << 2 << false << "knows no option --force";
    QTest::newRow("option without value") << QStringList {"export-journal", some, "--student"} << 2 << false
                                          << "--student needs a value.";
    QTest::newRow("code not a number") << QStringList {"passwd", some, "Ivanov"} << 2 << false
                                       << "KOD_STUDENT must be a whole number, not \"Ivanov\".";
    // Zero is a number but not an allowed one, so it counts as bad use (2). It also tries the
    // spelling with "=", while 99999 below is passed as a word of its own and fails later, with 1.
    QTest::newRow("code page zero") << QStringList {"import", some, some, "--codepage=0"} << 2 << false
                                    << "--codepage must be a code page number";
    QTest::newRow("students add without name") << QStringList {"students", "add", some, "--group", "1"} << 2 << false
                                               << "give --fio";
    // The message has to name the command that creates a store, not just report that one is
    // missing.
    QTest::newRow("no store") << QStringList {"students", "list", none} << 1 << false << "uchebnik-admin init";
    QTest::newRow("no course folder") << QStringList {"import", none, some} << 1 << false << "does not exist";
    // The source is a folder that exists, so the error of the row above cannot hide the one about
    // the code page.
    QTest::newRow("unknown code page") << QStringList {"import", tmp_.path(), some, "--codepage", "99999"} << 1 << false
                                       << "Code page 99999 is not known";
    QTest::newRow("export without store") << QStringList {"export-journal", none} << 1 << false << "no course store";
}

void AdminCliTest::helpAndBadUse()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, onOut);
    QFETCH(QString, text);
    const Result r = Run(args);
    QCOMPARE(r.code, code);
    const QString& where = onOut ? r.out : r.err;
    // Both streams are printed on failure, so that a text that went to the wrong one can be seen.
    QVERIFY2(where.contains(text), qPrintable(r.out + r.err));
    // Whoever pipes the output onward must not receive error text as data.
    if (code != 0)
        QVERIFY(r.out.isEmpty());
    // Checked after each row: neither help nor a refused command may leave the target folder
    // behind.
    QVERIFY(!QFileInfo::exists(tmp_.filePath(QStringLiteral("some"))));
}

void AdminCliTest::initCreatesAndNeverReplaces()
{
    // None of the three levels exists yet, so init has to create the whole path.
    const QString dir = tmp_.filePath(QStringLiteral("init/a/b"));
    Result r = Run({"init", dir});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(StoreFileOf(dir)));
    // Hidden files are listed too, so a leftover journal or temporary file beside the store would
    // fail the comparison.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("uchebnik.sqlite")});
    QVERIFY(QFileInfo(StoreFileOf(dir)).permissions() & QFile::ReadGroup); // not a private temporary file
    {
        CourseStore store(dir); // complete schema
        // The table has to be there and be empty. The block ends the life of this store object
        // before the same file is opened again below.
        QSqlQuery q(store.Db());
        QVERIFY(q.exec(QStringLiteral("select count(*) from fio_student")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    // A marker row. The exit code alone would not show whether the second init had emptied the
    // store before it refused.
    AddGroup(dir, 5, QStringLiteral("keep me"));
    r = Run({"init", dir});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("already holds a course store")), qPrintable(r.err));
    CourseStore store(dir);
    QSqlQuery q(store.Db());
    QVERIFY(q.exec(QStringLiteral("select gruppa from gruppa")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("keep me"));

    // A plain file where the folder should be.
    QFile file(tmp_.filePath(QStringLiteral("plain")));
    // Opening for writing is enough to create the empty file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    r = Run({"init", file.fileName()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("is not a folder")), qPrintable(r.err));
}

void AdminCliTest::studentsAndPasswords()
{
    const QString dir = tmp_.filePath(QStringLiteral("students"));
    QCOMPARE(Run({"init", dir}).code, 0);
    // Added directly to the store; the commands below refer to it by the code 7.
    AddGroup(dir, 7, QStringLiteral("ПО-11"));

    // The first student of an empty store gets code 1 and the next one code 2. The later steps use
    // these codes, so the order of the two additions matters.
    Result r = Run({"students", "add", dir, "--fio", "Иванова Ирина", "--group", "7"}, "первый пароль\n");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Added student 1 (Иванова Ирина) to group 7")), qPrintable(r.out));
    QVERIFY(r.err.isEmpty());
    // The Cyrillic password arrives as UTF-8 bytes; equal hashes show that it was decoded to the
    // same text.
    QCOMPARE(StoredHash(dir, 1), HashIn(dir, QStringLiteral("первый пароль")));

    // The same password again: allowed, with a warning naming the other student.
    r = Run({"students", "add", dir, "--fio=Петров Пётр", "--group=7"}, "первый пароль\n");
    // A password used twice is no error: the student is added and the warning goes to standard
    // error.
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("warning: student 1 already has the same password")), qPrintable(r.err));

    // An unknown group is refused before any password is read.
    r = Run({"students", "add", dir, "--fio", "X", "--group", "99"}, "secret\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("There is no group 99")), qPrintable(r.err));
    // Nothing was taken from the input, so nobody is asked to type a password for a command that
    // cannot succeed.
    QCOMPARE(r.inputRead, 0);

    r = Run({"students", "list", dir});
    QCOMPARE(r.code, 0);
    // Compared as a whole: tabs between the columns, a header line, rows by student code, and the
    // word "set" in place of the hash.
    QCOMPARE(r.out, QStringLiteral("code\tname\tgroup code\tgroup\tpassword\n"
                                   "1\tИванова Ирина\t7\tПО-11\tset\n"
                                   "2\tПетров Пётр\t7\tПО-11\tset\n"));
    QVERIFY(!r.out.contains(StoredHash(dir, 1)));

    r = Run({"passwd", dir, "2"}, "новый\n");
    QCOMPARE(r.code, 0);
    // The new password must not turn up in either stream, not even in a confirmation.
    QVERIFY(!r.out.contains(QStringLiteral("новый")) && !r.err.contains(QStringLiteral("новый")));
    QCOMPARE(StoredHash(dir, 2), HashIn(dir, QStringLiteral("новый")));
    // Both students had the same hash until now, so a change that picked its row by the old hash
    // instead of the code would show up here.
    QCOMPARE(StoredHash(dir, 1), HashIn(dir, QStringLiteral("первый пароль")));

    // Now the roles are turned round: student 2 already has this password, so the warning has to
    // name student 2 and not the one being changed.
    r = Run({"passwd", dir, "1"}, "новый\n");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("student 2 already has the same password")), qPrintable(r.err));

    r = Run({"passwd", dir, "99"}, "x\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("There is no student 99")), qPrintable(r.err));
    // As with the unknown group, the refusal comes before the input is touched.
    QCOMPARE(r.inputRead, 0);
}

void AdminCliTest::passwordLines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::addColumn<QString>("message");
    // Only the first line is the password; what follows it is left out.
    QTest::newRow("line") << QByteArray("abc\nrest\n") << "abc" << "";
    QTest::newRow("no line end") << QByteArray("abc") << "abc" << "";
    // The CR belongs to the line end and must not become part of the password.
    QTest::newRow("CRLF") << QByteArray("abc\r\n") << "abc" << "";
    // Blanks at either end are kept, since trimming would store a password other than the one
    // typed.
    QTest::newRow("blanks count") << QByteArray(" a b \n") << " a b " << "";
    // An empty line and no input at all are two different mistakes, so each has its own message.
    QTest::newRow("empty line") << QByteArray("\n") << "" << "The password is empty";
    QTest::newRow("no input") << QByteArray() << "" << "No password on standard input";
    // 2000 bytes without a line end, well over the limit of 1024.
    QTest::newRow("too long") << QByteArray(2000, 'x') << "" << "longer than 1024 bytes";
}

void AdminCliTest::passwordLines()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // A folder for each row, named after its tag, so that the student added is number 1 every
    // time.
    const QString dir = tmp_.filePath(QStringLiteral("lines-%1").arg(QTest::currentDataTag()));
    QCOMPARE(Run({"init", dir}).code, 0);
    AddGroup(dir, 1, QStringLiteral("g"));
    const Result r = Run({"students", "add", dir, "--fio", "Тест", "--group", "1"}, input);
    if (stored.isEmpty()) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused password must not leave a student without one: the list has its header line
        // and nothing more, hence one line feed.
        QCOMPARE(Run({"students", "list", dir}).out.count(QLatin1Char('\n')), 1); // header only
    } else {
        QCOMPARE(r.code, 0);
        QCOMPARE(StoredHash(dir, 1), HashIn(dir, stored));
    }
}

void AdminCliTest::passwordFromATerminalIsNotEchoed()
{
    // A pseudo-terminal pair: the code under test reads from `slave` as its terminal, while the
    // test types and watches the screen through `master`.
    int master = -1, slave = -1;
    QVERIFY(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    // Types both lines once echo is off, as a person would after the prompt.
    std::atomic<bool> typed {false};
    // A second thread is needed because ReadNewPassword blocks until the lines arrive. It checks
    // the echo flag every 10 ms, up to 500 times (about 5 seconds); keys sent earlier would be
    // echoed and spoil the check at the end.
    std::thread typist([&] {
        for (int i = 0; i < 500; ++i) {
            termios t {};
            if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ECHO)) {
                const char keys[] = "geheim 42\ngeheim 42\n";
                // The count leaves out the closing zero byte of the array: two lines of 10 bytes,
                // 20 in all. `typed` stays false if the echo never went off or the write fell
                // short.
                typed = write(master, keys, sizeof keys - 1) == ssize_t(sizeof keys - 1);
                return;
            }
            usleep(10000);
        }
    });
    QByteArray errBytes;
    QBuffer err(&errBytes);
    err.open(QIODevice::WriteOnly);
    QFile in;
    // QFile does not close a descriptor it was handed this way, so the test closes `slave` itself
    // at the end.
    in.open(slave, QIODevice::ReadOnly | QIODevice::Unbuffered);
    AdminIo io;
    io.in = &in;
    // Both output streams go into one buffer, which is searched for the two prompts afterwards.
    io.err = &err;
    io.out = &err;
    // Echo is a setting of the terminal and not of a QFile, so the descriptor is passed as well.
    io.inFd = slave;
    QString password;
    try {
        password = ReadNewPassword(io);
    } catch (const Exception& e) {
        // The exception has to stop here: leaving the function with the thread not yet joined
        // would end the program. The password stays empty and the comparison below fails instead.
        qWarning("%s", qPrintable(e.Message()));
    }
    // Comes before the checks, because a failing QVERIFY returns at once and would skip it.
    typist.join();
    QVERIFY(typed);
    QCOMPARE(password, QStringLiteral("geheim 42"));
    QVERIFY(errBytes.contains("New password: ") && errBytes.contains("Repeat the password: "));
    termios after {};
    QVERIFY(tcgetattr(slave, &after) == 0);
    // Without this the user's shell would stay blind after the command.
    QVERIFY(after.c_lflag & ECHO); // restored
    // What the terminal showed: line ends at most, never the password.
    QByteArray shown;
    pollfd p {master, POLLIN, 0};
    // Whatever the terminal echoed waits at `master`. The loop ends after 50 ms of silence; a
    // plain read would block, since `slave` is still open.
    while (poll(&p, 1, 50) > 0) {
        char buf[256];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        shown.append(buf, n);
    }
    QVERIFY2(!shown.contains("geheim"), shown.constData());
    close(master);
    close(slave);
}

// `field` is the exact text written to the file and `shown` what is left after it is read back.
// They differ by the quotes, and `shown` differs from `text` where a formula was disarmed.
void AdminCliTest::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown"); // what a spreadsheet shows
    QTest::newRow("plain") << "Иванов" << "Иванов" << "Иванов";
    QTest::newRow("empty") << "" << "" << "";
    // The first group shows what forces quotes: a comma, a quote mark, a line feed, a carriage
    // return or a leading blank. A blank further in does not.
    QTest::newRow("comma") << "a,b" << "\"a,b\"" << "a,b";
    QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"" << "say \"hi\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"" << "a\nb";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"" << "a\rb";
    QTest::newRow("leading blank") << " a" << "\" a\"" << " a";
    QTest::newRow("inner blank") << "a b" << "a b" << "a b";
    // Cells a spreadsheet would run as a formula: a quote mark in front, inside the quotes.
    QTest::newRow("equals") << "=1+1" << "\"'=1+1\"" << "'=1+1";
    QTest::newRow("plus") << "+7 999" << "\"'+7 999\"" << "'+7 999";
    // The first character decides, not the meaning: a negative number gets the mark as well.
    QTest::newRow("minus") << "-2" << "\"'-2\"" << "'-2";
    QTest::newRow("at") << "@SUM(A1)" << "\"'@SUM(A1)\"" << "'@SUM(A1)";
    // A tab in first place counts by itself, whatever follows it.
    QTest::newRow("tab") << "\t=x" << "\"'\t=x\"" << "'\t=x";
    QTest::newRow("carriage return first") << "\r=x" << "\"'\r=x\"" << "'\r=x";
    // Both rules at once: the mark goes in front, the inner quotes are doubled, and the whole is
    // put in quotes.
    QTest::newRow("formula with quote and comma") << "=HYPERLINK(\"x\",1)" << "\"'=HYPERLINK(\"\"x\"\",1)\""
                                                  << "'=HYPERLINK(\"x\",1)";
    // The same signs after the first character change nothing.
    QTest::newRow("sign inside") << "a=b-c" << "a=b-c" << "a=b-c";
}

void AdminCliTest::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QCOMPARE(CsvField(text), field);
    // Reading the field back must give exactly one row with one field; a comma or line end that
    // was not quoted would give more. An empty field passes too, as one empty cell.
    QCOMPARE(ParseCsv(field + QStringLiteral("\r\n")), (QList<QStringList> {{shown}}));
}

void AdminCliTest::exportOpensInASpreadsheet()
{
    CourseFixture f;
    QVERIFY(f.isValid());
    f.addSpec(1, QStringLiteral("Спец"));
    f.addGroup(10, QStringLiteral("П-1"), 1);
    // The two names and the first topic hold a comma, quote marks and a line feed, so that the
    // quoting is tried on the way through the whole command.
    f.addStudent(1, QStringLiteral("Иванов, Иван"), 10, QStringLiteral("a"));
    f.addStudent(2, QStringLiteral("Петров \"Пётр\""), 10, QStringLiteral("b"));
    f.addDiscipline(5, QStringLiteral("Физика"));
    f.addDiscipline(6, QStringLiteral("Химия"));
    f.addTopic(7, QStringLiteral("Оптика\nи свет"), 5);
    f.addTopic(8, QStringLiteral("Соли"), 6);
    f.addKind(1, QStringLiteral("Лекция"));
    f.addKind(8, QStringLiteral("Тест"));
    f.addLesson({.nn = 1, .nUroka = 1, .kodTema = 7, .kodDisz = 5, .wid = 1, .path = QStringLiteral("a.htm"), .kolWo = {}});
    f.addLesson({.nn = 2, .nUroka = 2, .kodTema = 8, .kodDisz = 6, .wid = 8, .path = QStringLiteral("t"), .kolWo = 30});
    // The arguments are student, date, grade and lesson. The empty QVariant is a missing grade and
    // has to come out as an empty last field.
    f.addJournal(1, QDate(2026, 3, 2), QVariant(), 1);
    // Earlier than the row before, yet expected after it: the export does not sort by date.
    f.addJournal(1, QDate(2026, 3, 1), 5, 2);
    f.addJournal(2, QDate(2026, 1, 31), 3, 2);
    f.addJournal(2, QDate(2026, 2, 1), QVariant(), 99); // no such lesson: not listed, as in the journal window

    Result r = Run({"export-journal", f.root()});
    QCOMPARE(r.code, 0);
    // Three of the four rows are counted. The message goes to standard error because standard
    // output carries the CSV itself.
    QVERIFY2(r.err.contains(QStringLiteral("3 journal rows")), qPrintable(r.err));
    const QByteArray bytes = r.outBytes;
    // Checked on the raw bytes, as the byte order mark comes before the first header field.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "student,discipline,topic,kind,date,grade\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> expected {
        {"student", "discipline", "topic", "kind", "date", "grade"},
        {"Иванов, Иван", "Физика", "Оптика\nи свет", "Лекция", "2026-03-02", ""},
        {"Иванов, Иван", "Химия", "Соли", "Тест", "2026-03-01", "5"},
        {"Петров \"Пётр\"", "Химия", "Соли", "Тест", "2026-01-31", "3"},
    };
    // mid(3) cuts off the three bytes of the mark, which would otherwise stick to "student".
    QCOMPARE(ParseCsv(QString::fromUtf8(bytes.mid(3))), expected);

    r = Run({"export-journal", f.root(), "--student", "2", "--no-bom"});
    QCOMPARE(r.code, 0);
    // The header and the single row of student 2. Nothing is cut off this time, so a mark written
    // in spite of the option would spoil the first field.
    QCOMPARE(ParseCsv(r.out), (QList<QStringList> {expected[0], expected[3]}));

    // An unknown student is an error, not an export with a header and no rows.
    r = Run({"export-journal", f.root(), "--student", "3"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("There is no student 3")), qPrintable(r.err));

    const QString file = tmp_.filePath(QStringLiteral("journal.csv"));
    r = Run({"export-journal", f.root(), "--output", file});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.isEmpty());
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file has to match the earlier standard output byte for byte, with the mark, and standard
    // output stays empty.
    QCOMPARE(csv.readAll(), bytes);
}

// Names, topics and kinds that a spreadsheet would run as formulas come out as text.
void AdminCliTest::exportFormulaCellsAsText()
{
    CourseFixture f;
    QVERIFY(f.isValid());
    f.addSpec(1, QStringLiteral("Спец"));
    f.addGroup(10, QStringLiteral("П-1"), 1);
    // The five starting characters are spread over the columns: "=" and "@" in the names, "+" in
    // the discipline, "-" in the topic and a tab in the kind. A column that skipped the rule would
    // be found.
    f.addStudent(1, QStringLiteral("=HYPERLINK(\"http://x\",\"Иванов\")"), 10, QStringLiteral("a"));
    f.addStudent(2, QStringLiteral("@Петров"), 10, QStringLiteral("b"));
    f.addDiscipline(5, QStringLiteral("+Физика"));
    f.addTopic(7, QStringLiteral("-Оптика"), 5);
    f.addKind(1, QStringLiteral("\tЛекция"));
    f.addLesson({.nn = 1, .nUroka = 1, .kodTema = 7, .kodDisz = 5, .wid = 1, .path = QStringLiteral("a.htm"), .kolWo = {}});
    f.addJournal(1, QDate(2026, 3, 2), QVariant(), 1);
    f.addJournal(2, QDate(2026, 3, 3), 4, 1);

    const Result r = Run({"export-journal", f.root(), "--no-bom"});
    QCOMPARE(r.code, 0);
    // Compared as bytes, because ParseCsv would not show whether a field was quoted. Header, dates
    // and the grade 4 stay bare, and the missing grade leaves a comma at the end of its row.
    QCOMPARE(r.outBytes,
             QStringLiteral("student,discipline,topic,kind,date,grade\r\n"
                            "\"'=HYPERLINK(\"\"http://x\"\",\"\"Иванов\"\")\",\"'+Физика\",\"'-Оптика\",\"'\tЛекция\",2026-03-02,\r\n"
                            "\"'@Петров\",\"'+Физика\",\"'-Оптика\",\"'\tЛекция\",2026-03-03,4\r\n")
                 .toUtf8());
}

void AdminCliTest::importReportsAndNeverPrintsPasswords()
{
    QTemporaryDir src;
    fixture::CourseOptions o;
    // Both passwords start with "tajna", so one search further down covers them both.
    o.students = {{1, QStringLiteral("Иванов И."), 10, QStringLiteral("tajna-1")},
                  {2, QStringLiteral("Петров П."), 20, QStringLiteral("tajna-2")}};
    fixture::WriteCourseFolder(src.path(), o);
    const QString dir = tmp_.filePath(QStringLiteral("imported"));
    Result r = Run({"import", src.path(), dir});
    QCOMPARE(r.code, 0);
    // The blanks are part of the expected text, so a change in the column widths of the report
    // fails here.
    QVERIFY2(r.out.contains(QStringLiteral("fio_student      2 rows  from FIO_STUDENT.DB (code page 1251)")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("Woprosi          2 rows  from woprosi.db")));
    QVERIFY(r.out.contains(QStringLiteral("Passwords: 2 hashed on the way in")));
    QVERIFY(r.out.contains(QStringLiteral("Lesson files were not copied")));
    // Lessons without their files are only reported: the import still ends with 0.
    QVERIFY(r.err.contains(QStringLiteral("lessons name a file or test folder that is not in")));
    for (const QString& text : {r.out, r.err})
        QVERIFY(!text.contains(QStringLiteral("tajna")));
    // The imported students sign in under the old passwords: their hashes are in place.
    QCOMPARE(StoredHash(dir, 2), HashIn(dir, QStringLiteral("tajna-2")));

    // A damaged table: the file named, non-zero exit, no store.
    QFile::resize(QDir(src.path()).filePath(QStringLiteral("Tema.DB")), 100);
    // A fresh target, since the first one already holds a store and could be refused for that
    // reason instead.
    const QString other = tmp_.filePath(QStringLiteral("imported-2"));
    r = Run({"import", src.path(), other});
    QCOMPARE(r.code, 1);
    // The full path is expected, so that the user can tell which file of the course is damaged.
    QVERIFY2(r.err.contains(QDir(src.path()).filePath(QStringLiteral("Tema.DB"))), qPrintable(r.err));
    // A failed import must not leave a store that looks finished.
    QVERIFY(!QFileInfo::exists(StoreFileOf(other)));
}

void AdminCliTest::theProgramItself()
{
    // The path comes from the build as a macro. The check gives a clear message when the program
    // was not built, instead of a failed start later.
    const QString program = QStringLiteral(UC_ADMIN_PROGRAM);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    auto run = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        // A fixed locale keeps the messages comparable whatever language the machine uses, and
        // UTF-8 lets the Cyrillic name and password through.
        p.setProcessEnvironment(EnvironmentInLanguage(QStringLiteral("C.UTF-8")));
        p.start(program, args);
        p.write(input);
        // Ends the program's input; without it a command that waits for a password would sit there
        // until the timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            p.kill();
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    // The later calls assign to these same three variables through std::tie.
    auto [code, out, err] = run({"--help"}, {});
    QCOMPARE(code, 0);
    QVERIFY(out.contains(QStringLiteral("students add {DIR | --server CONNINFO} --fio NAME --group KOD")));

    const QString dir = tmp_.filePath(QStringLiteral("program"));
    std::tie(code, out, err) = run({"init", dir}, {});
    QCOMPARE(code, 0);
    // The program has created the store, so the group can be added from here between two of its
    // runs.
    AddGroup(dir, 3, QStringLiteral("g"));
    std::tie(code, out, err) = run({"students", "add", dir, "--fio", "Сидоров", "--group", "3"}, "пароль\n");
    QCOMPARE(code, 0);
    QCOMPARE(StoredHash(dir, 1), HashIn(dir, QStringLiteral("пароль")));
    // The empty input is closed at once, so the command finds no password. The program puts its
    // own name in front of the error.
    std::tie(code, out, err) = run({"passwd", dir, "1"}, QByteArray());
    QCOMPARE(code, 1);
    QVERIFY2(err.startsWith(QStringLiteral("uchebnik-admin: No password on standard input")), qPrintable(err));
    std::tie(code, out, err) = run({"init"}, {});
    // The difference between bad use (2) and failure (1) has to survive as the exit code of the
    // process.
    QCOMPARE(code, 2);
}

// Hands the suite out as a plain QObject, so the caller needs no declaration of the class, which
// is defined in this .cpp alone.
std::unique_ptr<QObject> MakeAdminCliTests()
{
    return std::make_unique<AdminCliTest>();
}

#include "AdminCliTest.moc"
