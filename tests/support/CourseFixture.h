#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

// The store a fixture makes: the content root's file, or a database on the process's
// throwaway PostgreSQL cluster (tests/support/PgCluster).
enum class Backend { SQLite, Server };
// The backend of the fixtures of this process (set by the suite's main, see below).
Backend TestBackend();
void SetTestBackend(Backend backend);
QString BackendName(Backend backend);

// Options of a course fixture; the defaults give a complete, empty store.
struct FixtureOptions {
    Backend backend = TestBackend();
    QString alias = QStringLiteral("ZUR_MELA"); // section written to the alias file
    bool trailingBackslash = false;             // PATH=<root>\ instead of PATH=<root>
    bool createSchema = true;                   // false: an empty store file, no tables
    bool createStore = true;                    // false: no store file at all
    bool writeAlias = true;                     // false: UCHEBNIK_ALIASES names a missing file
    // Server: the alias signs in as a login role of uchebnik_student (the rights a
    // workstation has); false: as the owner.
    bool studentLogin = true;
    // false (default): the store gets the salt that every fixture of this process shares,
    // so a password is hashed once per process (with the production cost) and reused;
    // true: the store keeps its own random salt and every hash is computed for real.
    bool ownSalt = false;
};

// A course in a temporary folder, for tests:
//  - content root: a QTemporaryDir (root()); contentRoot() is the PATH value as written
//    in the alias file, with a trailing "\" when asked for;
//  - the store <root>/uchebnik.sqlite with the eleven tables, indexes and password salt;
//  - an alias file <root>/aliases.ini with the section [ZUR_MELA] and "PATH=..." as its
//    first line; UCHEBNIK_ALIASES points to it while the fixture lives (restored after).
//  - on the server backend the store is a new database instead of the file, made with the
//    schema and the student role's rights; the alias gets "SERVER=..." after PATH, and
//    db() is the owner's connection;
//  - the password salt shared by the process's fixtures unless ownSalt is asked for.
// Every database connection of the process is closed when a fixture is made and when it
// goes, so each test sees its own store through the alias.
//
//   CourseFixture f;
//   f.addSpec(1, "Программисты");  f.addGroup(10, "П-11", 1);
//   f.addStudent(17, "Иванов Иван", 10, "secret");
//   f.addDiscipline(5, "Физика");   f.addSpecDisc(1, 5);
//   f.addTopic(7, "Оптика", 5);     f.addKind(1, "Лекция");
//   f.addLesson(305, 305, 7, 5, 1, "lessons\\1.htm");      // nn, n_uroka, tema, disz, wid, Path_f
//   f.addLesson(306, 306, 7, 5, 8, "tests\\t1", 30);      // a test with kol_wo 30
//   f.writeFile("lessons\\1.htm", "<html>...</html>");
//   auto rows = f.rows("select kod_student, otmetka from jurnal order by rowid");
class CourseFixture {
public:
    // A lesson row; designated initializers may leave fields out:
    //   f.addLesson({.nn = 305, .nUroka = 305, .kodTema = 7, .kodDisz = 5, .wid = 1, .path = "l\\1.htm"});
    struct Lesson {
        int nn = 0;
        int nUroka = 0;
        int kodTema = 0;
        int kodDisz = 0;
        QVariant wid;   // null: no kind
        QVariant path;  // Path_f, relative to the content root; null or "": no file
        QVariant kolWo; // number of question pages of a test
    };

    explicit CourseFixture(const FixtureOptions& options = FixtureOptions());
    ~CourseFixture();
    CourseFixture(const CourseFixture&) = delete;
    CourseFixture& operator=(const CourseFixture&) = delete;

    bool isValid() const { return valid_; }
    QString root() const;        // local folder, no trailing "/"
    QString contentRoot() const; // PATH value as written in the alias file
    QString storePath() const;  // the store file (embedded backend)
    bool server() const { return options_.backend == Backend::Server; }
    QString serverConnInfo() const { return conninfo_; } // owner's libpq string (server)
    QString database() const { return database_; }       // server database name
    QString aliasFile() const;
    // The fixture's own connection to the store (not the program's alias connection).
    QSqlDatabase db() const;

    // Runs one statement with positional binds ("?"); a failure fails loudly (qFatal-free:
    // throws EDatabaseError with the engine text).
    void exec(const QString& sql, const QVariantList& binds = {});
    // All rows of a select, each as a list of column values (dates as ISO text).
    QList<QVariantList> rows(const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or a null variant.
    QVariant value(const QString& sql, const QVariantList& binds = {});
    int count(const QString& table);

    // Rows of the course tables. `password` is stored hashed; an empty one stores NULL.
    void addStudent(int kod, const QString& fio, int kodGruppa, const QString& password);
    void addSpec(int kod, const QString& name);
    void addGroup(int kod, const QString& name, int kodSpec);
    void addDiscipline(int kod, const QString& name);
    void addSpecDisc(int kodSpec, int kodDisz);
    void addTopic(int kod, const QString& name, int kodDisz);
    void addKind(int wid, const QString& name);
    // A lesson: `wid` null for none, `path` (Path_f, relative to the content root) null or
    // "" for none, `kolWo` the number of question pages of a test.
    void addLesson(int nn, int nUroka, int kodTema, int kodDisz, const QVariant& wid, const QVariant& path,
                   const QVariant& kolWo = QVariant());
    void addLesson(const Lesson& l) { addLesson(l.nn, l.nUroka, l.kodTema, l.kodDisz, l.wid, l.path, l.kolWo); }
    void addJournal(int kodStudent, const QDate& date, const QVariant& grade, int nnUroka);
    void addTeacher(const QString& fio);
    void addQuestion(const QString& komu, const QString& otKogo, const QDate& date, const QString& wopros,
                     const QString& otwet = QString());
    // The stored hash of a password in this store (reused within the process when the
    // store's salt and cost are the same).
    QString hashOf(const QString& password) const;

    // Writes a file under the content root; `relativePath` may use "\" or "/".
    // Missing folders are made. Returns the local path.
    QString writeFile(const QString& relativePath, const QByteArray& content);
    // An alias section "[name]" naming this fixture's store, PATH first (and SERVER= on
    // the server backend), for alias files a test writes itself.
    QString aliasSection(const QString& name) const;
    // Rewrites the alias file with this text (e.g. to test the registry).
    void writeAliasText(const QByteArray& text);

private:
    QTemporaryDir dir_;
    FixtureOptions options_;
    QString connection_;
    QString conninfo_;
    QString database_;
    QString aliasServer_; // the SERVER= value of the alias
    bool valid_ = false;
    QByteArray oldAliases_;
    bool hadAliases_ = false;
};

// The courses the textbook cannot start on, each with one fault.
enum class StartUpFault { NoAliasFile, AliasNotInFile, NoStore, NoSpecTable, NoGruppaTable, AliasLineNoParameter };
std::unique_ptr<CourseFixture> CourseWithStartUpFault(StartUpFault fault);

// main() for the data-layer suites that run on both backends from one table of cases:
// UC_BACKEND=sqlite or server runs one, unset runs both. A cluster that cannot start skips
// the server run with its reason, and fails it under CI.
int RunOnBackends(int argc, char** argv, const std::function<int(int, char**)>& run);
#define UC_BACKEND_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char** argv)                                                      \
    {                                                                                    \
        QCoreApplication app(argc, argv);                                                \
        return RunOnBackends(argc, argv, [](int c, char** v) {                           \
            TestClass tc;                                                                \
            return QTest::qExec(&tc, c, v);                                              \
        });                                                                              \
    }
