// Lesson pages are outside input. Whatever a page in the course, reference or test window
// navigates to (a device, a FIFO, a file outside the content root, the store), and whatever
// a lesson path names, the textbook keeps its memory and answers its events; the page view
// shows the program's own page; the visit rows stay as for a missing file. Run as the
// user the suite runs as and again as an account without rights (the browser sandbox on).
#include "tests/support/CourseFixture.h"
#include "tests/support/FifoRelease.h"
#include "tests/support/MemoryWatch.h"
#include "tests/support/TextbookHarness.h"
#include "tests/support/Unprivileged.h"
#include "tests/viewers/Wait.h"

#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/tes1.h"
#include "frame/Form.h"
#include "viewers/WebBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 GiB = 1024LL * 1024 * 1024;
const char* const ChildFlag = "--unprivileged-child";

QByteArray Page(const QString& title, const QString& body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}

QString Script(const QString& url)
{
    return QStringLiteral("<p>урок</p><script>setTimeout(()=>location.href=\"%1\",300)</script>").arg(url);
}

QString Link(const QString& href)
{
    return QStringLiteral("<p>урок</p><a id=\"go\" href=\"%1\">дальше</a>").arg(href);
}

QString js(TWebBrowser* b, const QString& script)
{
    QWebEngineView* v = b->View();
    if (!v)
        return QString();
    QString out;
    bool got = false;
    v->page()->runJavaScript(script, [&](const QVariant& r) {
        out = r.toString();
        got = true;
    });
    return WaitUntil([&] { return got; }) ? out : QString();
}

QString shown(TWebBrowser* b)
{
    return js(b, QStringLiteral("document.title + '|' + (document.body ? document.body.innerText : '')"));
}

// A paint request posted from another thread at a moment fixed in advance, and when the
// GUI thread served it: a GUI thread that is stuck cannot delay the posting.
class PaintProbe : public QWidget {
public:
    PaintProbe(QWidget* parent, int afterMs) : QWidget(parent)
    {
        setGeometry(0, 0, 8, 8);
        show();
        raise();
        thread_ = std::thread([this, afterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            posted_ = Now();
            QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
        });
    }
    ~PaintProbe() override { thread_.join(); }
    // Milliseconds from the post to the paint; -1 while none came.
    qint64 latency() const { return served_ < 0 || posted_ < 0 ? -1 : served_ - posted_; }
    bool posted() const { return posted_ >= 0; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (posted_ >= 0 && served_ < 0)
            served_ = Now();
    }

private:
    static qint64 Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::atomic<qint64> posted_{-1};
    qint64 served_ = -1;
    std::thread thread_;
};

enum class Window { Course, Reference, Test };

} // namespace

Q_DECLARE_METATYPE(Window)

class TestUntrustedPages : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;
    std::unique_ptr<FifoRelease> fifo;
    QTemporaryDir outside;

    QString inRoot(const QString& rel) const { return QDir(f->root()).filePath(rel); }
    int visitRows(int nn)
    {
        return f->value(QStringLiteral("select count(*) from jurnal where nn_uroka = ? and otmetka is null"), {nn})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(outside.isValid());
        f = std::make_unique<CourseFixture>();
        QVERIFY(f->isValid());
        f->addSpec(1, QStringLiteral("Программирование"));
        f->addGroup(10, QStringLiteral("П-11"), 1);
        f->addStudent(17, QStringLiteral("Иванов Иван Иванович"), 10, QStringLiteral("sekret 17"));
        f->addDiscipline(5, QStringLiteral("Информатика"));
        f->addSpecDisc(1, 5);
        f->addTopic(7, QStringLiteral("Основы"), 5);
        // One kind per lesson, so that each lesson is an entry of its own in the list.
        const QList<std::tuple<int, int, QString, QString>> lessons = {
            {401, 1, "Скрипт к устройству", "l\\zero_script.htm"},
            {402, 2, "Ссылка на устройство", "l\\zero_link.htm"},
            {403, 4, "Ссылка на канал", "l\\fifo_link.htm"},
            {404, 3, "Справка наружу", "l\\outside_script.htm"},
            {406, 9, "Путь к базе", "uchebnik.sqlite"},
            {407, 10, "Путь наружу", "..\\" + QFileInfo(outside.path()).fileName() + "\\secret.htm"},
        };
        for (const auto& [nn, wid, kind, path] : lessons) {
            f->addKind(wid, kind);
            f->addLesson(nn, nn, 7, 5, wid, path);
        }
        f->addKind(8, QStringLiteral("Тест к базе"));
        f->addLesson(405, 405, 7, 5, 8, QStringLiteral("t"), 1);

        const QString secret = QDir(outside.path()).filePath(QStringLiteral("secret.htm"));
        QFile s(secret);
        QVERIFY(s.open(QIODevice::WriteOnly) && s.write(Page("secret", "<p>secret text</p>")) > 0);
        s.close();
        f->writeFile(QStringLiteral("l/zero_script.htm"), Page("lesson", Script("file:///dev/zero")));
        f->writeFile(QStringLiteral("l/zero_link.htm"), Page("lesson", Link("file:///dev/zero")));
        f->writeFile(QStringLiteral("l/fifo_link.htm"), Page("lesson", Link("fifo.htm")));
        f->writeFile(QStringLiteral("l/outside_script.htm"), Page("lesson", Script(QUrl::fromLocalFile(secret).toString())));
        f->writeFile(QStringLiteral("t/1.htm"), Page("lesson", Link("../uchebnik.sqlite")));
        f->writeFile(QStringLiteral("t/otwet.txt"), "A\r\n");
        // A reader stuck on the FIFO is let go after the bounds below have been missed.
        fifo = std::make_unique<FifoRelease>(inRoot(QStringLiteral("l/fifo.htm")), 15000);
        QVERIFY(fifo->made());

        h = std::make_unique<TextbookHarness>();
        QVERIFY(h->created());
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
        QVERIFY(PickEntry(Form1->DBLookupComboBox1, EntryIndex(Form1->DBLookupComboBox1, QStringLiteral("Информатика"))));
        QVERIFY(PickEntry(Form1->DBLookupComboBox4, EntryIndex(Form1->DBLookupComboBox4, QStringLiteral("Основы"))));
    }

    void cleanupTestCase()
    {
        h.reset();
        fifo.reset();
        f.reset();
    }

    void hostileNavigation_data()
    {
        QTest::addColumn<QString>("kind");     // the lesson's entry in the lesson list
        QTest::addColumn<Window>("window");    // whose page view shows it
        QTest::addColumn<bool>("click");       // the page's link is followed; else its script or the lesson path
        QTest::addColumn<QString>("target");   // the file named on the program's own page
        QTest::addColumn<int>("visits");       // visit rows written for the lesson
        QTest::newRow("script to /dev/zero") << "Скрипт к устройству" << Window::Course << false << "/dev/zero" << 1;
        QTest::newRow("link to /dev/zero") << "Ссылка на устройство" << Window::Course << true << "/dev/zero" << 1;
        QTest::newRow("link to a FIFO in the course") << "Ссылка на канал" << Window::Course << true << "l/fifo.htm" << 1;
        QTest::newRow("reference window, script to a file outside")
            << "Справка наружу" << Window::Reference << false << "secret.htm" << 1;
        QTest::newRow("test window, link to the store") << "Тест к базе" << Window::Test << true << "uchebnik.sqlite" << 0;
        QTest::newRow("lesson path naming the store") << "Путь к базе" << Window::Course << false << "uchebnik.sqlite" << 1;
        QTest::newRow("lesson path leaving the root") << "Путь наружу" << Window::Course << false << "secret.htm" << 1;
    }
    void hostileNavigation()
    {
        QFETCH(QString, kind);
        QFETCH(Window, window);
        QFETCH(bool, click);
        QFETCH(QString, target);
        QFETCH(int, visits);
        if (::geteuid() != 0)
            QVERIFY2(qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"), "the sandbox is on for users");
        // From the course window, as a student picks a lesson.
        Form1->Show();
        QVERIFY(WaitUntil([] { return TForm::ActiveForm() == Form1; }));
        TWebBrowser* b = window == Window::Course ? Form1->WebBrowser1
                         : window == Window::Reference ? Form3->WebBrowser1
                                                       : tes->WebBrowser1;
        QWidget* host = window == Window::Course ? static_cast<QWidget*>(Form1)
                        : window == Window::Reference ? static_cast<QWidget*>(Form3)
                                                      : static_cast<QWidget*>(tes);

        // Started before the step that navigates: a GUI thread stuck inside it must still
        // be measured. The script navigates 300 ms after its page is up.
        MemoryWatch memory(GiB);
        QElapsedTimer clock;
        std::unique_ptr<PaintProbe> probe;
        const auto navigating = [&](int afterMs) {
            clock.start();
            probe = std::make_unique<PaintProbe>(host, afterMs);
        };
        if (!click)
            navigating(1300);
        QVERIFY(PickEntry(Form1->DBLookupComboBox3, EntryIndex(Form1->DBLookupComboBox3, kind)));
        const int lesson = Form1->Query2->FieldValues(QStringLiteral("nn")).toInt();
        const int visitsBefore = visitRows(lesson);
        QVERIFY(h->errors().isEmpty());
        if (click) {
            QVERIFY2(WaitUntil([&] { return shown(b).startsWith(QStringLiteral("lesson|")); }, 20000), qPrintable(shown(b)));
            navigating(1000);
            js(b, QStringLiteral("document.getElementById('go').click(); true"));
        }

        // The program's own page, naming the file, and nothing of the file itself.
        const auto notice = [&] {
            const QString text = shown(b);
            return text.startsWith(QStringLiteral("Файл не открывается|")) && text.contains(target);
        };
        QVERIFY2(WaitUntil(notice, 10000), qPrintable(shown(b)));
        QVERIFY(WaitUntil([&] { return probe->latency() >= 0; }, 10000));
        QVERIFY2(probe->latency() <= 1000, qPrintable(QString::number(probe->latency())));
        // Sampled for 10 s from the navigation on.
        Spin(int(qMax<qint64>(0, 10000 - clock.elapsed())));
        qDebug("resident %lld MB before, at most %lld MB after; paint served %lld ms after its post",
              memory.before() >> 20, memory.peak() >> 20, probe->latency());
        QVERIFY2(memory.samples() >= 90, qPrintable(QString::number(memory.samples())));
        QVERIFY2(memory.peak() < memory.before() + GiB,
                 qPrintable(QStringLiteral("%1 MB, %2 MB before").arg(memory.peak() >> 20).arg(memory.before() >> 20)));
        QVERIFY(notice());
        QVERIFY(!shown(b).contains(QStringLiteral("secret text")));
        QVERIFY(!fifo->released());
        QCOMPARE(visitRows(lesson) - visitsBefore, 0); // the page's own navigation writes none
        QCOMPARE(visitRows(lesson), visits);           // the opening wrote its row, as for a missing file
        QVERIFY(h->errors().isEmpty());
        if (window == Window::Test)
            tes->Hide();
    }

    // The same as an account without rights: the browser sandbox is on.
    void hostileNavigationAsAnotherUser()
    {
        const QString self = QCoreApplication::applicationFilePath();
        unprivileged::MakeReachable({self});
        const unprivileged::Result r = unprivileged::Run(self, {QString::fromLatin1(ChildFlag), QStringLiteral("hostileNavigation")}, 300000);
        QVERIFY2(r.code == 0, (r.out + r.err).constData());
        QVERIFY2(r.out.contains("Totals: 9 passed, 0 failed"), r.out.constData());
    }
};

int main(int argc, char** argv)
{
    QList<char*> args(argv, argv + argc);
    if (args.size() > 1 && qstrcmp(args[1], ChildFlag) == 0) {
        args.removeAt(1);
        // The parent's folders and its sandbox switch (set for root) are not this account's.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        char runtime[] = "/tmp/uchebnik-child.XXXXXX";
        if (!::mkdtemp(runtime))
            return 2;
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("HOME", runtime);
    }
    int n = int(args.size());
    PrepareProcess();
    QApplication app(n, args.data());
    QApplication::setQuitOnLastWindowClosed(false);
    TestUntrustedPages tc;
    return QTest::qExec(&tc, n, args.data());
}

#include "test_untrusted_pages.moc"
