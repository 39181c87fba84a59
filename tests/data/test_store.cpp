// The store, the alias registry, date text, password hashing and variants.
#include "core/Errors.h"
#include "core/Paths.h"
#include "data/Query.h"
#include "core/SystemLocale.h"
#include "data/DateText.h"
#include "data/Dialect.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/Variant.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/Unprivileged.h"

#include <QCryptographicHash>
#include <QProcess>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <sys/stat.h>

namespace {

// The text of the error `f` raises; empty when it raises none.
template <class E = Exception, class F>
QString ErrorOf(F&& f)
{
    // An exception that is not an E passes through to the test runner, so a wrong kind of error
    // fails the test instead of being taken for the expected one.
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}

// A file that is missing or cannot be opened reads as empty. Callers that look for the absence of
// something must therefore check first that they got any bytes.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own CourseFixture, so stores and alias files are not shared between tests.
// The date locale and the environment variables belong to the whole process; a test that changes
// them has to put them back, or leave the locale to cleanup.
class StoreTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, also after a failed one, so a locale set
    // in one test does not reach the next.
    void cleanup() { ResetDateTextLocale(); }

    // ---- alias registry

    void aliasFileMissing()
    {
        // No alias file is written here. Both ways to the alias, through the session and through a
        // connection, must name the path that was looked for.
        FixtureOptions o;
        o.writeAlias = false;
        CourseFixture f(o);
        const QString text = ErrorOf<EDatabaseError>([] {
            QStringList l;
            TSession(QStringLiteral("zur")).GetAliasParams(QStringLiteral("ZUR_MELA"), l);
        });
        QVERIFY2(text.contains(f.aliasFile()), qPrintable(text));
        QVERIFY(ErrorOf<EDatabaseError>([] { db::Connection(QStringLiteral("ZUR_MELA")); }).contains(f.aliasFile()));
    }

    // Whatever UCHEBNIK_ALIASES names, reading it ends soon, in the alias or in an error
    // naming the file (the start-up failure): a device, a pipe, a folder, a huge file.
    void aliasFileNotAnAliasFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each kind is paired with the part of the message that tells the user why the file was
        // refused.
        QTest::newRow("/dev/zero") << "device" << "is not a regular file";
        QTest::newRow("named pipe") << "fifo" << "is not a regular file";
        QTest::newRow("folder") << "folder" << "is not a regular file";
        QTest::newRow("2 MiB") << "huge" << "is larger than 1024 KiB";
    }
    void aliasFileNotAnAliasFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        CourseFixture f;
        QString file = f.root() + QStringLiteral("/aliases.x");
        // The pipe, the folder and the huge file are made at this path; the device case names an
        // existing file instead.
        if (kind == QLatin1String("device")) {
            file = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("fifo")) {
            // No process opens the writing end. A plain blocking open for reading would wait for
            // one without end, so the kind of file has to be known before such an open.
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else {
            // The file starts with a well-formed alias and goes on with two MiB of semicolons. Its
            // size is thus the reason to refuse it, not its text.
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QByteArray text = "[ZUR_MELA]\nPATH=" + QFile::encodeName(f.root()) + "\n";
            text += QByteArray(2 * 1024 * 1024, ';');
            big.write(text);
        }
        const QByteArray saved = qgetenv("UCHEBNIK_ALIASES");
        qputenv("UCHEBNIK_ALIASES", QFile::encodeName(file));
        const QString text = ErrorOf<EDatabaseError>([] { aliases::Params(QStringLiteral("ZUR_MELA")); });
        // Restored before the check, because a failing QVERIFY2 returns at once and would leave
        // the variable pointing at the bad file for later tests.
        qputenv("UCHEBNIK_ALIASES", saved);
        QVERIFY2(text.contains(file) && text.contains(reason), qPrintable(text));
    }

    void aliasMissing()
    {
        CourseFixture f;
        f.writeAliasText("[OTHER]\nPATH=/tmp\n");
        const QString text = ErrorOf<EDatabaseError>([] { aliases::Params(QStringLiteral("ZUR_MELA")); });
        // The file exists and can be read, so the message must name the alias that was not found
        // as well as the file.
        QVERIFY2(text.contains(QLatin1String("ZUR_MELA")) && text.contains(f.aliasFile()), qPrintable(text));
    }

    void aliasLinesInFileOrder()
    {
        CourseFixture f;
        // The section is spelled in lower case, one line ends in CRLF, one has blanks around it,
        // and a comment and empty lines stand between. The backslash that ends PATH is part of the
        // value and does not join the next line to it.
        f.writeAliasText("; course aliases\n[OTHER]\nPATH=/elsewhere\n\n[zur_mela]\n"
                         "PATH=C:\\Kurs\\\n# a comment\n\nDEFAULT DRIVER=PARADOX\r\n  ENABLE BCD=FALSE  \n[LAST]\nPATH=/x\n");
        // The list starts with a line of its own, which must be gone afterwards: GetAliasParams
        // replaces the contents and does not append.
        QStringList list{QStringLiteral("old line")};
        TSession().GetAliasParams(QStringLiteral("ZUR_MELA"), list);
        QCOMPARE(list, (QStringList{"PATH=C:\\Kurs\\", "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE"}));
        QCOMPARE(aliases::ContentRootOf(QStringLiteral("ZUR_MELA")), QStringLiteral("C:\\Kurs\\"));
    }

    // Wherever the file puts PATH, it is the first line, which the content root is taken from.
    void aliasPathLineFirst()
    {
        CourseFixture f;
        f.writeAliasText("[ZUR_MELA]\nDEFAULT DRIVER=PARADOX\npath=/kurs/\\\nENABLE BCD=FALSE\n");
        QStringList list;
        TSession(QStringLiteral("zur")).GetAliasParams(QStringLiteral("ZUR_MELA"), list);
        // PATH moves to the front while the other lines keep their order, and its name keeps the
        // file's spelling, here in lower case.
        QCOMPARE(list, (QStringList{"path=/kurs/\\", "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE"}));
        // Skipping five characters drops "path=", so "path=/kurs/\" gives "/kurs/\". This works
        // for a caller only because PATH is the first line.
        QCOMPARE(list.first().mid(5), aliases::ContentRootOf(QStringLiteral("ZUR_MELA")));
    }

    // Lines are read as ini files are: blanks around "=" go, comments and blank lines
    // are skipped, a line of the alias that is no parameter is an error naming the file
    // and the line.
    void aliasLineSpellings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("params"); // empty: an error
        QTest::addColumn<QString>("error");
        QTest::newRow("blanks around =")
            << QByteArray("[ZUR_MELA]\nPATH = /srv/course\nDEFAULT DRIVER =PARADOX\n")
            << QStringList{"PATH=/srv/course", "DEFAULT DRIVER=PARADOX"} << QString();
        QTest::newRow("tabs, a trailing backslash, PATH later")
            << QByteArray("[ZUR_MELA]\n; c\nENABLE BCD\t=\tFALSE\n\n  path\t=  C:\\Kurs\\\n")
            << QStringList{"path=C:\\Kurs\\", "ENABLE BCD=FALSE"} << QString();
        // The line is split at its first equals sign; the second one belongs to the value /a=b.
        QTest::newRow("= inside the value") << QByteArray("[ZUR_MELA]\nPATH = /a=b\n") << QStringList{"PATH=/a=b"}
                                            << QString();
        // An empty value is still a parameter and no error, unlike a line without an equals sign
        // or without a name.
        QTest::newRow("empty value") << QByteArray("[ZUR_MELA]\nPATH =\n") << QStringList{"PATH="} << QString();
        QTest::newRow("no equals sign")
            << QByteArray("[ZUR_MELA]\n# the course\n\nPATH /srv/course\n") << QStringList{} << QString("line 4:");
        QTest::newRow("no name") << QByteArray("[OTHER]\nPATH=/x\n[ZUR_MELA]\r\nPATH=/srv\r\n = x\r\n") << QStringList{}
                                 << QString("line 5:");
        // The bad line stands under another alias, so it must not keep this one from being read.
        QTest::newRow("another alias's line is not read")
            << QByteArray("[OTHER]\nrubbish\n[ZUR_MELA]\nPATH=/srv\n") << QStringList{"PATH=/srv"} << QString();
    }
    void aliasLineSpellings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, params);
        QFETCH(QString, error);
        CourseFixture f;
        f.writeAliasText(text);
        QStringList list;
        QString root;
        // Both calls share one catch, so an accepted text has to pass the list and the content
        // root alike.
        const QString raised = ErrorOf<EDatabaseError>([&] {
            TSession().GetAliasParams(QStringLiteral("ZUR_MELA"), list);
            root = aliases::ContentRootOf(QStringLiteral("ZUR_MELA"));
        });
        if (error.isEmpty()) {
            QCOMPARE(raised, QString());
            QCOMPARE(list, params);
            // PATH= is five characters long, so "PATH=/srv/course" gives "/srv/course" and "PATH="
            // gives an empty root.
            QCOMPARE(root, params.first().mid(5));
        } else {
            QVERIFY2(raised.contains(f.aliasFile() + QStringLiteral(", ") + error), qPrintable(raised));
            // A bad line refuses the connection too, even in the case where a good PATH line
            // stands before it.
            QVERIFY(!ErrorOf<EDatabaseError>([] { db::Connection(QStringLiteral("ZUR_MELA")); }).isEmpty());
        }
    }

    // A section without lines is no error for the session: the list is emptied. A connection needs
    // a PATH to find its store, so there it is an error.
    void emptyAliasHasNoLines()
    {
        CourseFixture f;
        f.writeAliasText("[ZUR_MELA]\n[OTHER]\nPATH=/x\n");
        QStringList list{QStringLiteral("old")};
        TSession().GetAliasParams(QStringLiteral("ZUR_MELA"), list);
        QVERIFY(list.isEmpty());
        QVERIFY(!ErrorOf<EDatabaseError>([] { db::Connection(QStringLiteral("ZUR_MELA")); }).isEmpty());
    }

    // A trailing "\" is kept in the content root; the store and lesson files are still found.
    void trailingBackslash()
    {
        FixtureOptions o;
        o.trailingBackslash = true;
        CourseFixture f(o);
        f.addSpec(1, QStringLiteral("Одна"));
        QStringList list;
        TSession().GetAliasParams(QStringLiteral("ZUR_MELA"), list);
        QCOMPARE(list.value(0), QStringLiteral("PATH=") + f.root() + QLatin1Char('\\'));
        const QString root = list.value(0).mid(5);
        QVERIFY(root.endsWith(QLatin1Char('\\')));
        // The root is kept as written, backslash included; StorePath has to resolve it to the same
        // file as the fixture's own path.
        QCOMPARE(db::StorePath(root), f.storePath());
        const QString local = f.writeFile(QStringLiteral("Lessons\\Opt.htm"), "x");
        // The root's backslash and the one before lessons stand together, and the case differs
        // from Lessons\Opt.htm. The lookup must bridge both to find the file.
        QCOMPARE(paths::LocalPath(root + QStringLiteral("\\lessons\\opt.htm")), local);
        TQuery q;
        q.SQL->Add(QStringLiteral("select spec from spec.db"));
        q.Open();
        QCOMPARE(q.FieldValues(QStringLiteral("spec")).toString(), QStringLiteral("Одна"));
    }

    void aliasSearchOrder()
    {
        CourseFixture f;
        const QByteArray saved = qgetenv("UCHEBNIK_ALIASES");
        const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
        QTemporaryDir config;
        // With this variable unset the search goes on to the user's configuration folder, which is
        // pointed at an empty temporary one.
        qunsetenv("UCHEBNIK_ALIASES");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QDir().mkpath(config.path() + QStringLiteral("/uchebnik"));
        const QString user = config.path() + QStringLiteral("/uchebnik/aliases.ini");
        // A system-wide alias file on the machine would be found instead and no error raised, so
        // the check is made only where there is none.
        if (!QFileInfo::exists(QStringLiteral("/etc/xdg/uchebnik/aliases.ini")))
            QVERIFY(ErrorOf<EDatabaseError>([] { aliases::Params(QStringLiteral("ZUR_MELA")); }).contains(user));
        QFile u(user);
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write("[ZUR_MELA]\nPATH=/from/xdg\n");
        u.close();
        QCOMPARE(aliases::AliasFile(), user);
        QCOMPARE(aliases::ContentRootOf(QStringLiteral("ZUR_MELA")), QStringLiteral("/from/xdg"));
        qputenv("UCHEBNIK_ALIASES", saved);
        // The user's file still exists here, which shows that the variable goes before it.
        QCOMPARE(aliases::AliasFile(), f.aliasFile());
        qputenv("XDG_CONFIG_HOME", savedXdg);
    }

    // ---- the store

    // A store this account may not write, or one on a read-only mount, opens and reads;
    // a write fails with the engine's error; the files are left as they were.
    void readOnlyStoreOpensAndReads_data()
    {
        QTest::addColumn<bool>("mount");  // a read-only bind mount instead of file modes
        QTest::addColumn<bool>("wal");    // a write-ahead store of an older version
        QTest::newRow("no write rights") << false << false;
        QTest::newRow("read-only mount") << true << false;
        QTest::newRow("read-only mount, write-ahead store") << true << true;
    }
    void readOnlyStoreOpensAndReads()
    {
        QFETCH(bool, mount);
        QFETCH(bool, wal);
        // Mounting needs root. A developer's run skips these rows, while a CI run fails, so that
        // the case cannot go untested there unnoticed.
        if (mount && ::geteuid() != 0) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("a read-only bind mount needs root");
            QSKIP("a read-only bind mount needs root; run as root to test it");
        }
        CourseFixture f;
        f.addSpec(1, QStringLiteral("s"));
        f.addGroup(10, QStringLiteral("g"), 1);
        f.addStudent(1, QStringLiteral("Иванов"), 10, QStringLiteral("p1"));
        f.addStudent(2, QStringLiteral("Петров"), 10, QStringLiteral("p2"));
        if (wal) {
            // SQLite keeps this mode in the store file itself, so the child finds a write-ahead
            // store when it opens it later.
            f.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        // Closing the last connection to a write-ahead store makes SQLite fold its log into the
        // file and remove the side files. The digest and the listing below depend on that.
        f.db().close();
        db::CloseAll();
        const QString store = f.storePath();
        // A digest of the whole file, so even a changed header byte shows. A file that cannot be
        // opened gives an empty array.
        auto digest = [&] {
            QFile file(store);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                  : QByteArray();
        };
        const QByteArray before = digest();
        const QStringList beside = QDir(f.root()).entryList({QStringLiteral("uchebnik.sqlite*")}, QDir::Files);
        QCOMPARE(beside, QStringList{QStringLiteral("uchebnik.sqlite")}); // no -wal or -shm left

        // The test program runs itself as the child: main sees --child-read and calls ChildRead
        // instead of the tests.
        const QString self = QCoreApplication::applicationFilePath();
        QByteArray out;
        if (mount) {
            const QString view = f.root() + QStringLiteral("-ro");
            QVERIFY(QDir().mkpath(view));
            QProcess p;
            // The mount is made in a mount namespace of its own, so it ends with the child and the
            // rest of the system does not see it. In the script $1 is the fixture's folder, $2 the
            // read-only view and $3 this program; the word sh before them fills $0.
            p.start(QStringLiteral("unshare"),
                    {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount --bind -o ro \"$1\" \"$2\" && exec \"$3\" --child-read \"$2/uchebnik.sqlite\""),
                     QStringLiteral("sh"), f.root(), view, self});
            QVERIFY(p.waitForFinished(60000));
            out = p.readAllStandardOutput() + p.readAllStandardError();
            // The view is an empty folder again out here, because the mount existed only in the
            // child's namespace.
            QDir().rmdir(view);
        } else {
            // The folder loses its write rights along with the store, since SQLite would create a
            // journal beside the file.
            unprivileged::MakeReadOnly({f.root(), store});
            const unprivileged::Result r = unprivileged::Run(self, {QStringLiteral("--child-read"), store});
            // Rights are given back before any check, so a failing one does not leave the fixture
            // with a folder it cannot clear.
            unprivileged::MakeWritable({f.root(), store});
            out = r.out + r.err;
        }
        // Two students were added above. The read must succeed and the write must fail in the same
        // child, over one connection.
        QVERIFY2(out.contains("students 2\n"), out.constData());
        QVERIFY2(out.contains("write refused: attempt to write a readonly database"), out.constData());
        QCOMPARE(digest(), before);
        // The listing is compared too: a reader that left a journal or log file beside the store
        // would change it without touching the digest.
        QCOMPARE(QDir(f.root()).entryList({QStringLiteral("uchebnik.sqlite*")}, QDir::Files), beside);
    }

    // A live journal left by a killed writer: an account that may only read cannot roll it
    // back, and the error says so and what clears it, the engine's text after; a workstation
    // that may write then opens the store and rolls the write back.
    void hotJournalIsNamedForAReader()
    {
        CourseFixture f;
        f.addSpec(1, QStringLiteral("s"));
        f.addGroup(10, QStringLiteral("g"), 1);
        f.addStudent(1, QStringLiteral("Иванов"), 10, QStringLiteral("p1"));
        // Everything is closed before the helper program runs, so this process holds no lock or
        // cached page of the store it writes to.
        f.db().close();
        db::CloseAll();
        const QString store = f.storePath();
        const QString self = QCoreApplication::applicationFilePath();
        QProcess writer;
        writer.start(QStringLiteral(UC_HOT_JOURNAL), {store});
        QVERIFY(writer.waitForFinished(60000));
        const QString journal = store + QStringLiteral("-journal");
        // SQLite takes an empty journal for no journal at all, so without this check the test
        // could pass on a store that needs no rollback.
        QVERIFY(QFileInfo(journal).size() > 0);

        // The journal is made read-only as well, since rolling back means writing the store and
        // then clearing the journal.
        unprivileged::MakeReadOnly({f.root(), store, journal});
        const unprivileged::Result r = unprivileged::Run(self, {QStringLiteral("--child-read"), store});
        unprivileged::MakeWritable({f.root(), store, journal});
        const QString out = QString::fromUtf8(r.out + r.err);
        // ChildRead returns 1 for a failed open or a failed read; a refused insert alone would
        // give 0.
        QCOMPARE(r.code, 1);
        // The full sentence is compared, with the store, the journal and the folder filled in and
        // the engine's own text at its end.
        QVERIFY2(out.contains(QStringLiteral("Cannot open course store %1: a write to it was broken off and left its "
                                             "journal %2, which only a workstation that may write the store can roll back. "
                                             "It clears when such a workstation opens the store, or when the teacher runs "
                                             "\"uchebnik-admin check %3\": attempt to write a readonly database")
                                  .arg(store, journal, f.root())),
                 qPrintable(out));

        // The same child again, now with this process's rights. Its first read makes SQLite roll
        // the journal back.
        QProcess reader;
        reader.start(self, {QStringLiteral("--child-read"), store});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.readAllStandardOutput().contains("students 1\nwritten\n"), "a writer rolls it back");
        // The fixture added no journal rows, so the one row is the child's own insert; nothing of
        // the broken-off write remains.
        QCOMPARE(f.count(QStringLiteral("jurnal")), 1);
    }

    void missingStoreIsNotCreated()
    {
        FixtureOptions o;
        o.createStore = false;
        CourseFixture f(o);
        const QString text = ErrorOf<EDatabaseError>([] { db::Connection(QStringLiteral("ZUR_MELA")); });
        QVERIFY2(text.contains(f.storePath()) && text.contains(QLatin1String("ZUR_MELA")), qPrintable(text));
        // SQLite creates a missing file when it opens one by default, which would turn a wrong
        // path into an empty store. This is checked after the connection and again after the
        // query, as each could create it.
        QVERIFY(!QFileInfo::exists(f.storePath()));
        TQuery q;
        q.SQL->Add(QStringLiteral("select spec,kod_spec"));
        q.SQL->Add(QStringLiteral("  from spec.db"));
        QVERIFY(ErrorOf<EDatabaseError>([&] { q.Open(); }).contains(f.storePath()));
        QVERIFY(!QFileInfo::exists(f.storePath()));
    }

    void storeWithoutTablesFailsAtFirstQuery()
    {
        FixtureOptions o;
        o.createSchema = false;
        CourseFixture f(o);
        QStringList missing;
        // The store file exists but is empty, so it opens, and the missing list names all eleven
        // tables.
        QVERIFY(!schema::IsComplete(f.db(), &missing));
        QCOMPARE(missing.size(), 11);
        TQuery q;
        q.SQL->Add(QStringLiteral("select spec,kod_spec"));
        q.SQL->Add(QStringLiteral("  from spec.db"));
        // The statement says spec.db, but the engine's error names spec, the table name after
        // translation.
        QCOMPARE(ErrorOf<EDatabaseError>([&] { q.Open(); }), QStringLiteral("no such table: spec"));
    }

    void connectionSettings()
    {
        CourseFixture f;
        // Asked on the connection the program itself opens, because synchronous is a setting of
        // the connection and is not kept in the store file.
        QSqlDatabase c = db::Connection(QStringLiteral("ZUR_MELA"));
        QSqlQuery q(c);
        // The rollback journal: safe on a shared folder and readable without write rights.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
        QCOMPARE(q.value(0).toInt(), 2); // FULL
        // The wait for another copy's lock is the program's busy handler (twoProcessesOnOneStore).
    }

    void schemaTablesAndFields()
    {
        CourseFixture f;
        QVERIFY(schema::IsComplete(f.db()));
        QCOMPARE(schema::Tables().size(), 11);
        for (const schema::Table& t : schema::Tables()) {
            QSqlQuery q(f.db());
            // In the rows of table_info, column 1 is the field's name and column 2 its declared
            // type.
            QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name)));
            QStringList got, want;
            while (q.next())
                got << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
            // The wanted list is built from the schema in the same "name TYPE" form, so a missing
            // field, another order or another type all show as a difference.
            for (const schema::Field& fd : t.fields)
                want << fd.name + QLatin1Char(' ')
                            + (fd.type == schema::FieldType::Integer ? "INTEGER"
                               : fd.type == schema::FieldType::Date  ? "DATE"
                                                                     : "TEXT");
            QCOMPARE(got, want);
        }
        // Table names are taken in either case and with or without .db. The field name alone is
        // not enough here: data is a date in jurnal and woprosi but not in urok.
        QVERIFY(schema::IsDateField(QStringLiteral("Jurnal.DB"), QStringLiteral("DATA")));
        QVERIFY(schema::IsDateField(QStringLiteral("woprosi"), QStringLiteral("data")));
        QVERIFY(!schema::IsDateField(QStringLiteral("urok"), QStringLiteral("data")));
        QCOMPARE(schema::TableNameOf(QStringLiteral("WOPROSI.db")), QStringLiteral("Woprosi"));
    }

    // The lookups the windows make are answered through an index.
    void lookupsUseIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("sign-in") << QStringLiteral("select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas\n"
                                                   "from fio_student.db f, spec.db s, gruppa.db g\n"
                                                   "where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)")
                                 << QStringLiteral("ix_fio_student_pas");
        QTest::newRow("disciplines") << QStringLiteral("select * from disciplina.db d,spec_disc.db s \nwhere (d.kod_disz=s.kod_disz)and(s.kod_spec=3)")
                                     << QStringLiteral("ix_spec_disc_kod_spec");
        QTest::newRow("topics") << QStringLiteral("select * from tema.db\nwhere kod_disz=5") << QStringLiteral("ix_tema_kod_disz");
        QTest::newRow("lessons") << QStringLiteral("select * from urok.db u,wid.db w\nwhere (kod_tema=5)\nand(u.wid=w.wid)")
                                 << QStringLiteral("ix_urok_kod_tema");
        QTest::newRow("journal")
            << QStringLiteral("select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t \n"
                              "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)\n"
                              "and(j.kod_student=17)\nand(u.wid=w.wid)\n order by disziplina,tema,wid,data ")
            << QStringLiteral("ix_jurnal_report (kod_student=?)"); // the covering index of the report answers it
    }

    void lookupsUseIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        CourseFixture f;
        QSqlQuery q(f.db());
        // Translated first, because SQLite would read fio_student.db as a table db in a database
        // called fio_student. The prefix makes the engine describe its plan instead of running the
        // query.
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + TranslateLocalSql(sql)));
        // Binding is done only for the sign-in query, the one row that has this marker.
        if (sql.contains(QLatin1String(":pas")))
            q.bindValue(QStringLiteral(":pas"), QStringLiteral("x"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        // Column 3 of each plan row is its readable text. The index may stand on any of the joined
        // rows, so all are searched.
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(index), qPrintable(plan.join(QLatin1Char('\n'))));
    }

    // ---- passwords

    // Hashes for real: the store's own salt, nothing reused.
    void passwordNeverStoredInClear()
    {
        const QString password = QStringLiteral("Сезам-откройся-42");
        QString storeFile;
        {
            FixtureOptions o;
            // A salt of this store's own, so the hash is computed here and not reused from another
            // fixture.
            o.ownSalt = true;
            CourseFixture f(o);
            storeFile = f.storePath();
            f.addStudent(1, QStringLiteral("Иванов"), 1, password);
            const QString pas = f.value(QStringLiteral("select pas from fio_student")).toString();
            QCOMPARE(pas, f.hashOf(password));
            QVERIFY(!pas.contains(password));
            QVERIFY(pas.size() >= 43);
            // Rows may still be in a write-ahead log, so its bytes are searched as well; ReadAll
            // gives nothing when there is no such file.
            QByteArray bytes = ReadAll(storeFile) + ReadAll(storeFile + QStringLiteral("-wal"));
            // Without this, an unreadable store would pass the two searches below, which expect to
            // find nothing.
            QVERIFY(!bytes.isEmpty());
            QVERIFY(!bytes.contains(password.toUtf8()));
            // The password is also looked for as UTF-16, the form QString holds it in: 17
            // characters make 34 bytes.
            QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)));
            // Finding the hash shows that the bytes read do contain the student's row, so the
            // failed searches above mean something.
            QVERIFY(bytes.contains(pas.toLatin1()));
        }
    }

    void saltPerStore()
    {
        FixtureOptions o;
        o.ownSalt = true;
        CourseFixture a(o);
        const PasswordHasher ha = PasswordHasher::ForStore(a.db());
        // The same text must give the same hash within one store, or sign-in could not find a
        // student by comparing hashes.
        QCOMPARE(ha.Hash(QStringLiteral("общий")), ha.Hash(QStringLiteral("общий")));
        QVERIFY(ha.Hash(QStringLiteral("общий")) != ha.Hash(QStringLiteral("Общий")));
        QVERIFY(ha.Hash(QStringLiteral("a ")) != ha.Hash(QStringLiteral("a"))); // not trimmed
        CourseFixture b(o);
        const PasswordHasher hb = PasswordHasher::ForStore(b.db());
        // The same password in a second store gives another hash, so equal hashes cannot be
        // matched between stores.
        QVERIFY(ha.Hash(QStringLiteral("общий")) != hb.Hash(QStringLiteral("общий")));
        // The fixtures' shared salt: a reused hash is the one the store's hasher computes.
        CourseFixture shared;
        QCOMPARE(shared.hashOf(QStringLiteral("общий")), shared.hashOf(QStringLiteral("общий")));
        QCOMPARE(shared.hashOf(QStringLiteral("общий")), PasswordHasher::ForStore(shared.db()).Hash(QStringLiteral("общий")));
        QVERIFY(shared.hashOf(QStringLiteral("общий")) != shared.hashOf(QStringLiteral("Общий")));
    }

    void emptyPasswordMatchesNobody()
    {
        CourseFixture f;
        f.addGroup(1, QStringLiteral("Г"), 1);
        f.addSpec(1, QStringLiteral("С"));
        // Two students without a usable password, one null and one empty text, both in a group and
        // speciality that exist. The join would find them, so nothing but the password condition
        // keeps them out.
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values (1, 'Null', 1, NULL)"));
        f.exec(QStringLiteral("insert into fio_student (kod_student, fio, kod_gruppa, pas) values (2, 'Empty', 1, '')"));
        const PasswordHasher h = PasswordHasher::ForStore(f.db());
        // An empty password becomes a null to look up. In SQL a comparison with null is never
        // true, so it matches neither the null nor the empty one.
        QVERIFY(VarIsNull(h.LookupValue(QString())));
        // Hash refuses empty text outright, so no stored value can ever stand for an empty
        // password.
        QVERIFY(!ErrorOf<EDatabaseError>([&] { h.Hash(QString()); }).isEmpty());
        TQuery q;
        q.SQL->Add(QStringLiteral("select f.fio from fio_student.db f, spec.db s, gruppa.db g"));
        q.SQL->Add(QStringLiteral("where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)"));
        q.SetParam(QStringLiteral("pas"), h.LookupValue(QString()));
        q.Open();
        QVERIFY(q.IsEmpty());
        // Reading a field of an empty result gives a null, not an error.
        QVERIFY(VarIsNull(q.FieldValues(QStringLiteral("fio"))));
    }

    void storeWithoutSaltIsAnError()
    {
        FixtureOptions o;
        o.createSchema = false;
        CourseFixture f;
        CourseFixture bare(o);
        // A store without tables has no salt to read. ForStore must raise an error here, since
        // hashes made with any other salt would match no student.
        QVERIFY(!ErrorOf<EDatabaseError>([&] { PasswordHasher::ForStore(bare.db()); }).isEmpty());
    }

    // ---- date text

    void dateText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        const QLocale ru(QLocale::Russian, QLocale::Russia), de(QLocale::German, QLocale::Germany),
            us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ru") << ru << QDate(2026, 12, 22) << QStringLiteral("22.12.2026");
        // The German short format writes two digits for the year; with four the text reads back to
        // one century only.
        QTest::newRow("de two-digit year forced to four") << de << QDate(2026, 12, 22) << QStringLiteral("22.12.2026");
        // With a two-digit year this would be 05.03.26, which cannot be told from 2026.
        QTest::newRow("de 1926 stays 1926") << de << QDate(1926, 3, 5) << QStringLiteral("05.03.1926");
        QTest::newRow("us") << us << QDate(2026, 12, 22) << QStringLiteral("12/22/2026");
        // The US format puts the month first and does not pad it, so 6/12/2007 is 12 June.
        QTest::newRow("us board date") << us << QDate(2007, 6, 12) << QStringLiteral("6/12/2007");
    }

    void dateText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // Set for the process and used by every call below, the translation included; cleanup
        // resets it after each row.
        SetDateTextLocale(locale);
        QCOMPARE(DateText(date), text);
        // Text and date must convert both ways, because dates travel inside statements as text.
        QCOMPARE(ParseDateText(text), date);
        QCOMPARE(ParseDateText(QLatin1Char(' ') + text + QLatin1Char(' ')), date);
        // No order of day, month and year makes this a date, so it must come back invalid under
        // every locale of the table.
        QVERIFY(!ParseDateText(QStringLiteral("31.31.31")).isValid());
        QVERIFY(!ParseDateText(QString()).isValid());
        QCOMPARE(VarToStr(QVariant(date)), text);
        // The statement the journal rows are written with, under this locale.
        QCOMPARE(TranslateLocalSql(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) \n values (1,'")
                                   + text + QStringLiteral("'\n,2)")),
                 QStringLiteral("Insert into jurnal (kod_student,data,nn_uroka) \n values (1,'")
                     + date.toString(Qt::ISODate) + QStringLiteral("'\n,2)"));
    }

    // A journal row written under one locale reads back as the same date under another.
    void dateSurvivesLocaleChange()
    {
        CourseFixture f;
        // The insert carries 22.12.2026 as text. It is turned into an ISO date on the way to the
        // store, which is what makes it independent of the locale.
        SetDateTextLocale(QLocale(QLocale::German, QLocale::Germany));
        TQuery q;
        q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
        q.SQL->Add(QStringLiteral(" values (17,'") + DateText(QDate(2026, 12, 22)) + QStringLiteral("'"));
        q.SQL->Add(QStringLiteral(",305)"));
        q.ExecSQL();
        SetDateTextLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        q.SQL->Clear();
        // The same day in US spelling. It finds the row because this text is translated to
        // 2026-12-22 as well.
        q.SQL->Add(QStringLiteral("select * from jurnal.db where data='12/22/2026'"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldValues(QStringLiteral("data")), QVariant(QDate(2026, 12, 22)));
        // Read past the dataset, the stored value itself is ISO text.
        QCOMPARE(f.value(QStringLiteral("select data from jurnal")).toString(), QStringLiteral("2026-12-22"));
        // The same text sent again is read in the format of the moment, not as it was
        // read the first time: "01/02/2026" is 2 January in the US and 1 February in Britain.
        for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
            SetDateTextLocale(l);
            q.SQL->Clear();
            q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) values (18,'01/02/2026',306)"));
            q.ExecSQL();
        }
        // Ordering by rowid gives the order of insertion, so the US reading comes first and the
        // British one second.
        QCOMPARE(f.rows(QStringLiteral("select data from jurnal where kod_student = 18 order by rowid")),
                 (QList<QVariantList>{{QStringLiteral("2026-01-02")}, {QStringLiteral("2026-02-01")}}));
    }

    void systemLocaleByDefault()
    {
        ResetDateTextLocale();
        // The system's, or Russian when it names no language (the C locale of CI).
        QCOMPARE(DateTextLocale().name(), SystemLocale().name());
        QVERIFY(DateFormat().contains(QLatin1String("yyyy")));
    }

    // ---- variants

    void variants()
    {
        QCOMPARE(ErrorOf<EVariantError>([] { VarToInt(QVariant()); }),
                 QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
        // A variant that has the type int but holds no value counts as null too, and its message
        // says Null, not Integer.
        QCOMPARE(ErrorOf<EVariantError>([] { VarToInt(QVariant(QMetaType::fromType<int>())); }),
                 QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
        QCOMPARE(ErrorOf<EVariantError>([] { VarToInt(QStringLiteral("abc")); }),
                 QStringLiteral("Could not convert variant of type (String) into type (Integer)"));
        // Blanks around a number in text are ignored.
        QCOMPARE(VarToInt(QStringLiteral(" 12 ")), 12);
        QCOMPARE(VarToInt(qlonglong(305)), 305);
        // Halves go to the even neighbour: 4.5 gives 4 and 5.5 gives 6, where rounding halves up
        // would give 5 for the first.
        QCOMPARE(VarToInt(4.5), 4);
        QCOMPARE(VarToInt(5.5), 6);
        QVERIFY(VarIsNull(QVariant()));
        // Zero is a value; only a missing one is null.
        QVERIFY(!VarIsNull(QVariant(0)));
        QCOMPARE(VarToStr(QVariant()), QString());
        QCOMPARE(VarToStr(17), QStringLiteral("17"));
    }
};

// The child of the read-only cases: opens the store as the textbook does, reads, then
// tries a write; prints what happened.
int ChildRead(const QString& store)
{
    try {
        // Write access is asked for even though the store may be read-only, so the opening has to
        // cope with files it cannot write.
        QSqlDatabase db = db::OpenStore(store, QStringLiteral("child"), db::StoreAccess::Write);
        QSqlQuery q(db);
        // The first statement is where an open store is really read; both a failed exec and a
        // missing row end with code 1.
        if (!q.exec(QStringLiteral("select count(*) from fio_student")) || !q.next()) {
            std::printf("read failed: %s\n", qPrintable(q.lastError().text()));
            return 1;
        }
        // The tests search the output for these exact words, so the texts here and the checks
        // above have to change together.
        std::printf("students %d\n", q.value(0).toInt());
        QSqlQuery w(db);
        // A refused write is an expected outcome and still ends with 0. It prints the engine's
        // text alone, without the driver's.
        if (w.exec(QStringLiteral("insert into jurnal (kod_student, nn_uroka) values (1, 1)")))
            std::printf("written\n");
        else
            std::printf("write refused: %s\n", qPrintable(w.lastError().databaseText()));
    } catch (const Exception& e) {
        std::printf("error: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

// Written out instead of a QTest main macro because this program is also the child process of its
// own tests.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Looked at before qExec, which would reject --child-read as an unknown option. The
    // application object already exists, as the SQL drivers need it.
    if (argc == 3 && qstrcmp(argv[1], "--child-read") == 0)
        return ChildRead(QString::fromLocal8Bit(argv[2]));
    StoreTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "test_store.moc"
