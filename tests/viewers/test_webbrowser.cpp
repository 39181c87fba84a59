// The page view: the engine starts only after the first window is on screen, yet every
// view exists before its window shows; lesson paths are mapped to local files; legacy
// windows-1251 pages and JPEG pictures show.
#include "course/CourseCheck.h"
#include "course/MediaProbe.h"
#include "course/PageScan.h"
#include "frame/Startup.h"
#include "tests/support/FifoRelease.h"
#include "tests/viewers/Wait.h"
#include "viewers/LegacyCharset.h"
#include "viewers/WebBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

namespace {

// Made of characters that windows-1251, KOI8-R and UTF-8 can all write, so the same text serves
// for every charset.
const QString Greeting = QStringLiteral("Привет, студент! Урок информатики: ёлка и щука.");
// Little Russian among Latin text: the engine's own guess takes such bytes for Western.
const QString Sparse = QStringLiteral("Question 1 of 25, answer: Б");

// Makes the folders on the way and replaces a file that is already there, so data rows may write
// the same files again. True only when all bytes were taken.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Windows-1251 is not one of the encodings built into QStringEncoder, so Qt must have been built
// with ICU for this name to work.
QByteArray cp1251(const QString& text)
{
    QStringEncoder enc("windows-1251");
    QByteArray out = enc.encode(text);
    return out;
}

// The course's way of writing a path: "\" separators.
QString coursePath(QString p)
{
    return p.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The page lives in another process and answers through a callback. WaitUntil keeps the event loop
// running until that answer comes; after 5 s the result is an empty text and a warning in the log.
QString plainText(QWebEngineView* v)
{
    QString out;
    bool got = false;
    v->page()->toPlainText([&](const QString& s) {
        out = s;
        got = true;
    });
    if (!WaitUntil([&] { return got; }, 5000))
        qWarning("no answer from the page");
    return out;
}

// Runs a script and waits for its value. Both a script without a result and a page that gives no
// answer yield an invalid QVariant. A promise is not awaited; settle does that.
QVariant js(QWebEngineView* v, const QString& script)
{
    QVariant out;
    bool got = false;
    v->page()->runJavaScript(script, [&](const QVariant& r) {
        out = r;
        got = true;
    });
    if (!WaitUntil([&] { return got; }, 5000))
        qWarning("no answer from the page");
    return out;
}

// Waits until the view shows `url` and its document is complete.
bool waitShown(TWebBrowser* b, const QUrl& url, int ms = 20000)
{
    return WaitUntil(
        [&] {
            // There may be no view yet, since it is made only after the engine has started; that
            // counts as "not shown" and the wait goes on.
            QWebEngineView* v = b->View();
            // Asked of the document itself: the view's url() runs ahead of the load.
            return v && js(v, QStringLiteral("location.href + ' ' + document.readyState")).toString()
                    == url.toString(QUrl::FullyEncoded) + QStringLiteral(" complete");
        },
        ms);
}

// Waits until the view shows the program's page for a file it cannot show.
bool noticeShown(TWebBrowser* b, const QString& file, int ms = 20000)
{
    // Recognizes the notice by its title and the start of its text, joined with a bar, and also by
    // the file's path. The path matters because a notice for an earlier file would begin the same
    // way.
    return WaitUntil(
        [&] {
            QWebEngineView* v = b->View();
            const QString text = v ? js(v, QStringLiteral("document.title + '|' + (document.body ? document.body.innerText : '')")).toString() : QString();
            return text.startsWith(QStringLiteral("Файл не открывается|Не удаётся открыть файл")) && text.contains(file);
        },
        ms);
}

// Runs `expr`, a script expression giving a promise of text, and returns that text.
QString settle(QWebEngineView* v, const QString& expr)
{
    // runJavaScript does not wait for a promise, so the page leaves the outcome in window.__r and
    // the loop below polls it. The variable is cleared first so that an earlier result is not
    // taken for this one. The expression is evaluated inside then, which turns an error thrown at
    // once into "refused" too, like a rejected promise.
    js(v, QStringLiteral("window.__r = undefined; Promise.resolve().then(() => %1)"
                         ".then(t => { window.__r = String(t); }, e => { window.__r = 'refused'; });")
              .arg(expr));
    QString out;
    if (!WaitUntil(
            [&] {
                const QVariant r = js(v, QStringLiteral("window.__r"));
                out = r.toString();
                // While the promise is pending the variable is undefined and arrives as an invalid
                // value, so the polling goes on.
                return r.isValid() && !r.isNull();
            },
            5000))
        return QStringLiteral("no answer");
    return out;
}

} // namespace

// Loads real pages in the real engine from a temporary folder that serves as the content root, and
// asks the loaded document itself what it shows. initTestCase writes the shared pages, and the
// tests add files of their own in other subfolders. The content root and the title picture belong
// to the TWebBrowser class and not to one view, so init sets the root again before every row. The
// slot engineStartsAfterTheFirstWindow has to stay the first test, because the engine starts once
// per process and cannot be put back.
class TestWebBrowser : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // The file as it lies on disk, with "/" separators and the true letter case. Tests pass this
    // through coursePath to get what the program would hand to Navigate.
    QString real(const QString& rel) const { return dir.filePath(rel); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TWebBrowser::SetContentRoot(coursePath(root()));
        // The picture is named relative to the page, so it is found only if the page is loaded
        // from its true folder.
        const QString page = QStringLiteral("<html><head><title>t</title></head><body><p>%1</p>"
                                            "<img src=\"pic.jpg\"></body></html>");
        // No charset anywhere: the bytes are windows-1251.
        QVERIFY(writeFile(real("Lessons/Tema1/Page1251.htm"), cp1251(page.arg(Greeting))));
        // The same text and the same bytes per letter as the page above, but with the charset
        // declared.
        QVERIFY(writeFile(real("Lessons/Tema1/declared1251.htm"),
                          cp1251(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                "charset=windows-1251\"></head><body><p>%1</p></body></html>")
                                     .arg(Greeting))));
        QVERIFY(writeFile(real("Lessons/Tema1/utf8.htm"),
                          QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>%1</p></body></html>")
                              .arg(Greeting)
                              .toUtf8()));
        // Together with the next file this gives one short text in two undeclared charsets, which
        // the view must tell apart by the bytes alone.
        QVERIFY(writeFile(real("Lessons/Tema1/sparse1251.htm"),
                          cp1251(QStringLiteral("<html><body><p>%1</p></body></html>").arg(Sparse))));
        QVERIFY(writeFile(real("Lessons/Tema1/utf8plain.htm"),
                          QStringLiteral("<html><body><p>%1</p></body></html>").arg(Sparse).toUtf8()));
        // Neither this page nor the page it links to and frames declares a charset, so each load
        // has to get the legacy one by itself.
        QVERIFY(writeFile(real("Lessons/Tema1/links.htm"),
                          cp1251(QStringLiteral("<html><body><a href=\"sparse1251.htm\">Дальше</a>"
                                                "<iframe src=\"sparse1251.htm\"></iframe></body></html>"))));
        // Later tests recognize this picture by its size: 64 as natural width, 48 as natural
        // height.
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        QVERIFY(img.save(real("Lessons/Tema1/pic.jpg"), "JPG"));
        // The suffix in capitals serves the tests that ask for the file in another letter case.
        QVERIFY(img.save(real("Lessons/Photo.JPG"), "JPG"));
    }

    // Every test but the first finds the engine started, as it is once the program's first
    // window has been on screen; so each of them also passes when run alone.
    void init()
    {
        // Tests about the content root move it to a subfolder, so it is put back here for the next
        // one.
        TWebBrowser::SetContentRoot(coursePath(root()));
        // This test needs an engine that has not started, so the start below must not happen
        // before it.
        if (qstrcmp(QTest::currentTestFunction(), "engineStartsAfterTheFirstWindow") == 0)
            return;
        static bool started = false;
        if (started)
            return;
        // The same steps as in the program: a view wanted up front in a hidden window, then some
        // other window shown. The view appearing tells that the engine is up.
        QWidget holder;
        auto* b = new TWebBrowser(&holder, TWebBrowser::Making::UpFront);
        QWidget first;
        first.resize(200, 100);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(WaitUntil([&] { return b->View() != nullptr; }, 3000));
        // Set only after the checks above have passed; if one fails, the next test tries the start
        // again.
        started = true;
    }

    // Runs first: the engine has not started in this process yet.
    void engineStartsAfterTheFirstWindow()
    {
        QWidget holder;
        holder.resize(300, 200);
        // The holder is never shown in this test, so the view cannot owe its existence to its own
        // window.
        auto* b = new TWebBrowser(&holder, TWebBrowser::Making::UpFront);
        b->resize(300, 200);
        QWidget otherHolder;
        auto* onDemand = new TWebBrowser(&otherHolder);
        QCOMPARE(b->View(), nullptr);
        const QString path = coursePath(real("Lessons/Tema1/Page1251.htm"));
        b->Navigate(path); // remembered, not done: no window has been shown yet
        QCOMPARE(b->View(), nullptr);
        QCOMPARE(b->LastPath(), path);
        // Running events alone must not start the engine; what counts is a window on screen.
        Spin(50);
        QCOMPARE(b->View(), nullptr);

        // The first window of the program (the sign-in window in real life) has no view.
        QWidget first;
        first.resize(200, 100);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(WaitUntil([&] { return b->View() != nullptr; }, 3000));
        QVERIFY(!holder.isVisible()); // made while its window is still hidden
        // The path given to Navigate before the start is loaded once the view exists, with no
        // second call.
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/Page1251.htm"))));
        QVERIFY(plainText(b->View()).contains(Greeting));
        // A view not wanted up front waits until it is needed.
        QCOMPARE(onDemand->View(), nullptr);
    }

    void everyViewExistsBeforeItsWindowShows()
    {
        // Wanted up front and made after the start: the view follows at once, loading a
        // blank page first.
        QWidget holder;
        auto* b = new TWebBrowser(&holder, TWebBrowser::Making::UpFront);
        // The engine runs since init, so the view needs no window this time, only a turn of the
        // event loop.
        QVERIFY(WaitUntil([&] { return b->View() != nullptr; }, 1000));
        QCOMPARE(b->View()->url(), QUrl(QStringLiteral("about:blank")));
        // Made on demand and shown at once, before any event is handled: it has its view
        // inside the show.
        QWidget holder2;
        holder2.resize(200, 100);
        auto* b2 = new TWebBrowser(&holder2);
        // Events pass and still no view comes, which sets this browser apart from the one made up
        // front.
        Spin(50);
        QCOMPARE(b2->View(), nullptr);
        holder2.show();
        // No event loop runs between show and this check, so the view can only have been made
        // inside show itself.
        QVERIFY(b2->View() != nullptr);
        QCOMPARE(b2->View()->parentWidget(), b2);
        QCOMPARE(b2->View()->url(), QUrl(QStringLiteral("about:blank")));
        // Made on demand by its first Navigate, which it loads.
        QWidget holder3;
        auto* b3 = new TWebBrowser(&holder3);
        QCOMPARE(b3->View(), nullptr);
        b3->Navigate(coursePath(real("Lessons/Tema1/utf8.htm")));
        // Checked straight after the call: Navigate makes a missing view at once, although its
        // window is still hidden.
        QVERIFY(b3->View() != nullptr);
        QVERIFY(waitShown(b3, QUrl::fromLocalFile(real("Lessons/Tema1/utf8.htm"))));
    }

    void navigateMapsLessonPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        // A content root that ends in a backslash, then "\" and the relative path.
        QTest::newRow("trailing backslash") << coursePath(root()) + "\\\\Lessons\\Tema1\\utf8.htm" << "Lessons/Tema1/utf8.htm";
        // On a file system that tells letter cases apart this path names nothing as written; the
        // view has to find the entry that differs only in case.
        QTest::newRow("other letter case") << coursePath(root()) + "\\LESSONS\\tema1\\UTF8.HTM" << "Lessons/Tema1/utf8.htm";
        QTest::newRow("picture") << coursePath(root()) + "\\lessons\\photo.jpg" << "Lessons/Photo.JPG";
    }
    // LastPath keeps the path exactly as the caller gave it, while LastLocalFile holds the file it
    // was resolved to, with the letter case on disk.
    void navigateMapsLessonPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(path);
        QCOMPARE(b->LastPath(), path);
        QCOMPARE(b->LastLocalFile(), real(file));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real(file))));
    }

    void legacyAndDeclaredCharsets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("windows-1251, no charset") << "Lessons/Tema1/Page1251.htm" << Greeting;
        QTest::newRow("windows-1251, little Russian") << "Lessons/Tema1/sparse1251.htm" << Sparse;
        QTest::newRow("windows-1251, declared") << "Lessons/Tema1/declared1251.htm" << Greeting;
        QTest::newRow("utf-8, declared") << "Lessons/Tema1/utf8.htm" << Greeting;
        QTest::newRow("utf-8, not declared") << "Lessons/Tema1/utf8plain.htm" << Sparse;
    }
    // One text goes in as different bytes and must come out the same, whether the page names its
    // charset or not.
    void legacyAndDeclaredCharsets()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QWidget holder;
        holder.resize(500, 300);
        auto* b = new TWebBrowser(&holder);
        b->resize(500, 300);
        holder.show();
        b->Navigate(coursePath(real(file)));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real(file))));
        QCOMPARE(plainText(b->View()).trimmed(), text);
    }

    void linksAndFramesKeepTheLegacyCharset()
    {
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(real("Lessons/Tema1/links.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/links.htm"))));
        // Polled on its own, as the text of the frame's document is what counts here and not the
        // state of the page around it. Getting Sparse back means that the frame was decoded as
        // windows-1251.
        QVERIFY(WaitUntil([&] {
            return js(b->View(), "document.querySelector('iframe').contentDocument.body.innerText").toString() == Sparse;
        }));
        // The click starts the load from within the page, so this file does not pass through
        // Navigate.
        js(b->View(), "document.querySelector('a').click()");
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/sparse1251.htm"))));
        QCOMPARE(plainText(b->View()).trimmed(), Sparse);
    }

    // An empty charset means that the page is left as it is: it declares its charset near the
    // start, has a byte order mark, is plain ASCII or is no HTML file. Otherwise the function
    // names the charset to use.
    void whichPagesGetTheLegacyCharset_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("charset");
        const QByteArray ru = cp1251(QStringLiteral("<p>Урок</p>"));
        QTest::newRow("windows-1251") << "a.htm" << ru << QByteArray("windows-1251");
        QTest::newRow("html suffix, capitals") << "A.HTML" << ru << QByteArray("windows-1251");
        // Valid UTF-8 with non-ASCII letters is recognized even without a declaration, and is not
        // taken for windows-1251.
        QTest::newRow("utf-8") << "a.htm" << QStringLiteral("<p>Урок</p>").toUtf8() << QByteArray("utf-8");
        QTest::newRow("declared") << "a.htm" << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">") + ru << QByteArray();
        // The spaces push the declaration 2000 bytes into the file. The row above leaves an early
        // declaration to the engine, while here the function has to report it itself.
        QTest::newRow("declared after the head") << "a.htm" << QByteArray(2000, ' ') + "<meta charset=koi8-r>" + ru << QByteArray("koi8-r");
        // A declaration inside a comment declares nothing, so the bytes decide; the next row asks
        // the same for one inside a script.
        QTest::newRow("declared in a comment only") << "a.htm" << "<!-- <meta charset=koi8-r> -->" + ru << QByteArray("windows-1251");
        QTest::newRow("declared in a script only") << "a.htm" << "<script>s = '<meta charset=koi8-r>'</script>" + ru << QByteArray("windows-1251");
        QTest::newRow("byte order mark") << "a.htm" << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Урок").toUtf8() << QByteArray();
        // ASCII bytes read the same in windows-1251 and UTF-8, so there is nothing to choose.
        QTest::newRow("ascii") << "a.htm" << QByteArray("<p>lesson</p>") << QByteArray();
        QTest::newRow("not a page") << "a.txt" << ru << QByteArray();
    }
    void whichPagesGetTheLegacyCharset()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, charset);
        QCOMPARE(pages::LegacyCharset(name, bytes), charset);
    }

    // The check and the page view read a page's bytes alike: the text the student sees and
    // the picture's name the check looks for come from one charset.
    void checkAndViewDecodeAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");    // as the student reads it
        QTest::addColumn<QString>("picture"); // the name the page asks for
        QTest::addColumn<QStringList>("codes");
        // The first placeholder is for the head and the second for the text. The Cyrillic picture
        // name is encoded along with the page, so a wrong charset spoils the name as well as the
        // text.
        const QString page = QStringLiteral("<html><head>%1</head><body><p>%2</p><img src=\"рисунок.jpg\"></body></html>");
        auto in = [](const char* charset, const QString& text) { return QByteArray(QStringEncoder(charset).encode(text)); };
        const QByteArray koi8 = in("KOI8-R", page.arg(QString(), Greeting));
        auto as1251 = [](const QByteArray& b) { return QString(QStringDecoder("windows-1251").decode(b)); };
        // What a reader sees when KOI8-R bytes are taken for windows-1251: other letters, but the
        // same ones each time. The expected text and picture name are worked out with this same
        // misreading.
        const QString seen = as1251(in("KOI8-R", Greeting)), seenPicture = as1251(in("KOI8-R", QStringLiteral("рисунок.jpg")));
        QTest::newRow("windows-1251, undeclared") << in("windows-1251", page.arg(QString(), Greeting)) << Greeting
                                                  << QStringLiteral("рисунок.jpg") << QStringList();
        // Two problems follow from one cause: the charset is wrong, and the misread picture name
        // matches no file in the folder.
        QTest::newRow("KOI8-R, undeclared: read as windows-1251, and the check says so")
            << koi8 << seen << seenPicture << QStringList{QStringLiteral("page-encoding"), QStringLiteral("page-reference-missing")};
        // The style rule is 16 bytes long and repeated 300 times, so the declaration comes after
        // 4800 bytes, beyond the first 4096.
        const QString late = QStringLiteral("<style>%1</style><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">")
                                 .arg(QStringLiteral("p { margin: 0 }\n").repeated(300));
        QTest::newRow("KOI8-R, declared after 4 KiB") << in("KOI8-R", page.arg(late, Greeting)) << Greeting
                                                      << QStringLiteral("рисунок.jpg") << QStringList();
        QTest::newRow("UTF-8, declared") << page.arg(QStringLiteral("<meta charset=\"utf-8\">"), Greeting).toUtf8() << Greeting
                                         << QStringLiteral("рисунок.jpg") << QStringList();
        QTest::newRow("UTF-8, undeclared") << page.arg(QString(), Greeting).toUtf8() << Greeting << QStringLiteral("рисунок.jpg")
                                           << QStringList();
        // The mark and the declaration contradict each other, and the mark wins: the text is
        // expected as UTF-8.
        QTest::newRow("byte order mark over a windows-1251 declaration")
            << "\xEF\xBB\xBF" + page.arg(QStringLiteral("<meta charset=\"windows-1251\">"), Greeting).toUtf8() << Greeting
            << QStringLiteral("рисунок.jpg") << QStringList();
    }
    // Sends one file through the scanner, the course check and the view. Each must arrive at the
    // same picture name, or the same list of problems, as the row states.
    void checkAndViewDecodeAlike()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(QStringList, codes);
        // The row's name becomes the file's name, so each row has a page of its own and no view
        // meets the bytes of another row.
        const QString file = real(QStringLiteral("Charsets/%1.htm").arg(QTest::currentDataTag()).replace(QLatin1Char(':'), QLatin1Char(';')));
        QVERIFY(writeFile(file, bytes));
        // The check only needs a file of that name to exist; these bytes are not a real picture,
        // and the test does not ask for its size.
        QVERIFY(writeFile(real("Charsets/рисунок.jpg"), "jpeg"));

        const PageScan scan = ScanPage(file);
        QCOMPARE(scan.references.size(), 1);
        QCOMPARE(scan.references[0].target, picture);
        MediaProbe probe{QString()};
        QStringList found;
        for (const CheckProblem& p : CourseCheck::CheckFile(file, 1, QVariant(), probe))
            found << p.code;
        // The order counts too: the encoding problem is reported before the missing reference.
        QCOMPARE(found, codes);

        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(file));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(file)));
        QCOMPARE(js(b->View(), "document.body.innerText").toString().trimmed(), text);
        // The src property gives the full address in percent form, so the last part is cut off and
        // decoded. What remains is the name as the engine read it from the page's bytes.
        QCOMPARE(js(b->View(), "decodeURIComponent(document.images[0].src.split('/').pop())").toString(), picture);
    }

    void pageWithItsPicture()
    {
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(real("Lessons/Tema1/Page1251.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/Page1251.htm"))));
        // The natural width is 0 until the picture has been decoded, so 64 proves that the file
        // was found and read.
        QVERIFY(WaitUntil([&] { return js(b->View(), "document.images[0].naturalWidth").toInt() == 64; }, 5000));
    }

    void jpegShownByItself()
    {
        QWidget holder;
        holder.resize(400, 300);
        auto* b = new TWebBrowser(&holder);
        b->resize(400, 300);
        holder.show();
        b->Navigate(coursePath(real("Lessons/Photo.JPG")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Photo.JPG"))));
        // The file must be shown as a picture of its own, not wrapped in a page of the program;
        // the engine then builds a document holding one image.
        QCOMPARE(js(b->View(), "document.contentType").toString(), QStringLiteral("image/jpeg"));
        QCOMPARE(js(b->View(), "document.images.length").toInt(), 1);
        QCOMPARE(js(b->View(), "document.images[0].naturalHeight").toInt(), 48);
    }

    // The first Navigate usually comes while the blank page is still loading.
    void navigateRightAfterTheBlankPage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("page") << "Lessons/Tema1/utf8.htm";
        QTest::newRow("legacy page") << "Lessons/Tema1/sparse1251.htm";
        QTest::newRow("picture") << "Lessons/Photo.JPG";
        QTest::newRow("missing") << "Lessons/nothing.htm";
    }
    void navigateRightAfterTheBlankPage()
    {
        QFETCH(QString, file);
        QWidget holder;
        auto* b = new TWebBrowser(&holder, TWebBrowser::Making::UpFront);
        // Waits only for the view to exist and not for its blank page to finish, so Navigate below
        // falls into that load.
        QVERIFY(WaitUntil([&] { return b->View() != nullptr; }, 1000));
        b->Navigate(coursePath(real(file)));
        // The missing file has to lead to the notice even though the blank page's load is being
        // replaced at the same moment.
        if (file.contains("nothing"))
            QVERIFY(noticeShown(b, real(file), 5000));
        else
            QVERIFY(waitShown(b, QUrl::fromLocalFile(real(file)), 5000));
    }

    // The course window's activation shows the title picture; a lesson page may follow at once.
    void theLastNavigateWins_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("picture, then legacy page") << "Lessons/Photo.JPG" << "Lessons/Tema1/sparse1251.htm";
        QTest::newRow("legacy page, then picture") << "Lessons/Tema1/sparse1251.htm" << "Lessons/Photo.JPG";
        QTest::newRow("page, then page") << "Lessons/Tema1/utf8.htm" << "Lessons/Tema1/declared1251.htm";
    }
    void theLastNavigateWins()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QWidget holder;
        auto* b = new TWebBrowser(&holder, TWebBrowser::Making::UpFront);
        QVERIFY(WaitUntil([&] { return b->View() != nullptr; }, 1000));
        b->Navigate(coursePath(real(first)));
        // No event is handled between the two calls, so the first load is still under way when the
        // second begins.
        b->Navigate(coursePath(real(second)));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real(second))));
        // A late end of the first load could still push the second page out, so the address is
        // checked again after a pause.
        Spin(300);
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real(second)), 100));
    }

    // What a lesson page may read: files inside the content root, found in any letter case;
    // nothing outside it, however it is named.
    void pageReadsOnlyInsideTheContentRoot_data()
    {
        // Each expression gives a promise for settle to await. It yields the text read, the
        // picture's width or a variable set by the script, and is rejected on an error, so
        // "refused" stands for any failed load.
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("result");
        const QString get = QStringLiteral("fetch('%1').then(r => r.text())");
        const QString xhr = QStringLiteral("new Promise((ok, no) => { const x = new XMLHttpRequest(); "
                                           "x.onload = () => ok(x.responseText); x.onerror = no; "
                                           "x.open('GET', '%1'); x.send(); })");
        const QString img = QStringLiteral("new Promise((ok, no) => { const i = new Image(); "
                                           "i.onload = () => ok(i.naturalWidth); i.onerror = no; i.src = '%1'; })");
        const QString script = QStringLiteral("new Promise((ok, no) => { const s = document.createElement('script'); "
                                              "s.onload = () => ok(window.fromScript); s.onerror = no; s.src = '%1'; "
                                              "document.head.appendChild(s); })");
        // A refused frame may never fire its load event: what it holds is read after a while.
        const QString frame = QStringLiteral("new Promise(ok => { const f = document.createElement('iframe'); "
                                             "f.src = '%1'; document.body.appendChild(f); setTimeout(() => { "
                                             "let t = ''; try { t = f.contentDocument.body.innerText; } catch (e) {} "
                                             "ok(t.includes('text') ? t : 'refused'); }, 1500); })");
        const QString passwd = QStringLiteral("file:///etc/passwd");
        QTest::newRow("fetch inside") << get.arg("data/inside.txt") << "inside text";
        // The wanted file is data/inside.txt; the letter case differs in both the folder and the
        // name.
        QTest::newRow("fetch, other letter case") << get.arg("DATA/Inside.TXT") << "inside text";
        QTest::newRow("fetch /etc/passwd") << get.arg(passwd) << "refused";
        QTest::newRow("fetch past .. ") << get.arg("../outside/secret.txt") << "refused";
        // The address climbs out of the course folder and returns into it. What counts is the file
        // it finally names, so it is allowed.
        QTest::newRow("fetch, .. back inside") << get.arg("../course/data/inside.txt") << "inside text";
        // The name lies inside the root, but the symbolic link leads to the folder outside, so the
        // link's target decides.
        QTest::newRow("fetch through a link out") << get.arg("out/secret.txt") << "refused";
        // Here the link leads to a folder inside the root, so the same rule lets it through.
        QTest::newRow("fetch through a link in") << get.arg("again/inside.txt") << "inside text";
        QTest::newRow("xhr inside") << xhr.arg("data/inside.txt") << "inside text";
        QTest::newRow("xhr /etc/passwd") << xhr.arg(passwd) << "refused";
        QTest::newRow("picture, other letter case") << img.arg("PICS/Pic.JPG") << "64";
        QTest::newRow("picture outside") << img.arg("../outside/pic.jpg") << "refused";
        QTest::newRow("script inside") << script.arg("data/s.js") << "from inside";
        QTest::newRow("script outside") << script.arg("../outside/s.js") << "refused";
        QTest::newRow("frame inside") << frame.arg("data/inside.txt") << "inside text";
        QTest::newRow("frame outside") << frame.arg("../outside/secret.txt") << "refused";
    }
    // Builds a course folder and a folder beside it within the temporary one, makes only the
    // course folder the content root and loads a page from it. The expression then runs inside
    // that page.
    void pageReadsOnlyInsideTheContentRoot()
    {
        QFETCH(QString, expr);
        QFETCH(QString, result);
        const QString course = real("course");
        QVERIFY(writeFile(real("course/lesson.htm"), "<html><body><p>lesson</p></body></html>"));
        QVERIFY(writeFile(real("course/data/inside.txt"), "inside text"));
        QVERIFY(writeFile(real("course/data/s.js"), "window.fromScript = 'from inside';"));
        QVERIFY(writeFile(real("outside/secret.txt"), "secret text"));
        // Sets the same variable as the inner script to another text, so a result would show which
        // of the two files ran.
        QVERIFY(writeFile(real("outside/s.js"), "window.fromScript = 'from outside';"));
        // QFile::copy does not overwrite, and every row runs this again, so the copy left by the
        // row before has to go first.
        QFile::remove(real("outside/pic.jpg"));
        QVERIFY(QFile::copy(real("Lessons/Tema1/pic.jpg"), real("outside/pic.jpg")));
        QDir().mkpath(real("course/pics"));
        QFile::remove(real("course/pics/pic.jpg"));
        QVERIFY(QFile::copy(real("Lessons/Tema1/pic.jpg"), real("course/pics/pic.jpg")));
        // From the second row on the links already exist and these calls change nothing, so their
        // results are not checked.
        QFile::link(real("outside"), real("course/out"));
        QFile::link(real("course/data"), real("course/again"));
        // Narrows the root from the whole temporary folder to the course folder, which puts
        // "outside" beyond it. The trailing backslash is the form that the program may pass.
        TWebBrowser::SetContentRoot(coursePath(course) + QLatin1Char('\\'));

        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(real("course/lesson.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("course/lesson.htm"))));
        QCOMPARE(settle(b->View(), expr), result);
    }

    // The views show files of the content root only: whatever navigates there (the
    // program, a link, a script, a form, a refresh), a file outside, the store, a FIFO or a
    // device gives the program's own page, and the file is never opened. The title picture
    // is the one file outside that is shown, and only that file.
    void showsOnlyFilesOfTheContentRoot_data()
    {
        QTest::addColumn<QString>("how");    // navigate, link, script, form, refresh
        QTest::addColumn<QString>("target"); // relative to the temporary folder, or absolute
        QTest::addColumn<bool>("shown");
        QTest::newRow("navigate outside") << "navigate" << "elsewhere/page.htm" << false;
        // The picture lies in the same folder as the refused page above, so the permission covers
        // one file and not its folder.
        QTest::newRow("navigate to the title picture") << "navigate" << "elsewhere/1.jpg" << true;
        QTest::newRow("link beside the title picture") << "link" << "elsewhere/page.htm" << false;
        QTest::newRow("link to the title picture") << "link" << "elsewhere/1.jpg" << true;
        QTest::newRow("link to /etc/passwd") << "link" << "/etc/passwd" << false;
        QTest::newRow("script to the store") << "script" << "course/uchebnik.sqlite" << false;
        QTest::newRow("form to the store's journal") << "form" << "course/uchebnik.sqlite-journal" << false;
        // Letter case is ignored for refusals too, and the store's side files count as the store.
        QTest::newRow("refresh to the store, other letter case") << "refresh" << "course/UCHEBNIK.SQLITE-wal" << false;
        QTest::newRow("link through a symbolic link out") << "link" << "course/out/page.htm" << false;
        QTest::newRow("link to a FIFO") << "link" << "course/fifo.htm" << false;
        QTest::newRow("script to /dev/zero") << "script" << "/dev/zero" << false;
        QTest::newRow("link inside") << "link" << "course/inside.htm" << true;
    }
    // Tries one way of navigating to one target per row. A permitted target must appear itself,
    // any other must give the notice with its path, and the FIFO must remain untouched in all
    // rows.
    void showsOnlyFilesOfTheContentRoot()
    {
        QFETCH(QString, how);
        QFETCH(QString, target);
        QFETCH(bool, shown);
        QVERIFY(writeFile(real("course/lesson.htm"), "<html><body><p>lesson</p></body></html>"));
        QVERIFY(writeFile(real("course/inside.htm"), "<html><body><p>inside</p></body></html>"));
        for (const char* store : {"uchebnik.sqlite", "uchebnik.sqlite-journal", "uchebnik.sqlite-wal"})
            QVERIFY(writeFile(real(QStringLiteral("course/") + store), "SQLite format 3"));
        QVERIFY(writeFile(real("elsewhere/page.htm"), "<html><body><p>elsewhere</p></body></html>"));
        QFile::remove(real("elsewhere/1.jpg"));
        QVERIFY(QFile::copy(real("Lessons/Tema1/pic.jpg"), real("elsewhere/1.jpg")));
        QFile::link(real("elsewhere"), real("course/out"));
        FifoRelease fifo(real("course/fifo.htm"), 5000);
        QVERIFY(fifo.made());
        TWebBrowser::SetContentRoot(coursePath(real("course")));
        // The picture lies outside the content root set just above, so only this call makes it
        // showable.
        TWebBrowser::SetTitlePicture(coursePath(real("elsewhere/1.jpg")));
        const QString file = target.startsWith('/') ? target : real(target);
        const QString url = QUrl::fromLocalFile(file).toString();

        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        if (how == "navigate") {
            b->Navigate(coursePath(file));
        } else {
            // The other ways start from a page inside the root, which must be loaded before a
            // script can run in it.
            b->Navigate(coursePath(real("course/lesson.htm")));
            QVERIFY(waitShown(b, QUrl::fromLocalFile(real("course/lesson.htm"))));
            // Each snippet makes the page navigate by other means: a clicked link, a change of
            // location after 50 ms, a submitted form or a refresh element added to the head.
            const QString go = how == "link"     ? QStringLiteral("var a = document.createElement('a'); a.href = '%1'; "
                                                                  "document.body.appendChild(a); a.click();")
                               : how == "script" ? QStringLiteral("setTimeout(() => location.href = '%1', 50);")
                               : how == "form"   ? QStringLiteral("var f = document.createElement('form'); f.action = '%1'; "
                                                                  "document.body.appendChild(f); f.submit();")
                                                 : QStringLiteral("var m = document.createElement('meta'); m.httpEquiv = 'refresh'; "
                                                                  "m.content = '0; url=%1'; document.head.appendChild(m);");
            // The closing "true" is the value of the whole script, so js gets a plain result
            // whatever the last statement gave.
            js(b->View(), go.arg(url) + QStringLiteral(" true"));
        }
        if (shown)
            QVERIFY(waitShown(b, QUrl::fromLocalFile(file)));
        else
            QVERIFY(noticeShown(b, file));
        // The notice could also appear after an attempt to read the file, so this is checked
        // apart: nobody may have opened the FIFO.
        QVERIFY(!fifo.released());
        // The title picture is shared by all views, so it is withdrawn before the tests that
        // follow.
        TWebBrowser::SetTitlePicture(QString());
    }

    // Nor does a page read the store, or a FIFO inside the content root.
    void pageReadsNoStoreFile_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::newRow("fetch the store beside the page") << "fetch('uchebnik.sqlite').then(r => r.text())";
        // The address goes through a subfolder and back, and names the same store file as the row
        // above.
        QTest::newRow("fetch the store from below") << "fetch('sub/../uchebnik.sqlite').then(r => r.text())";
        QTest::newRow("fetch the store's journal") << "fetch('uchebnik.sqlite-journal').then(r => r.text())";
        QTest::newRow("fetch the store in other letter case") << "fetch('Uchebnik.SQLite').then(r => r.text())";
        QTest::newRow("fetch a FIFO") << "fetch('fifo.txt').then(r => r.text())";
    }
    // The page itself lies in the root beside the store and loads normally; only its requests for
    // the store's files and the FIFO must be refused.
    void pageReadsNoStoreFile()
    {
        QFETCH(QString, expr);
        QVERIFY(writeFile(real("store/lesson.htm"), "<html><body><p>lesson</p></body></html>"));
        QVERIFY(writeFile(real("store/uchebnik.sqlite"), "SQLite format 3"));
        QVERIFY(writeFile(real("store/uchebnik.sqlite-journal"), "journal"));
        // The folder must exist, so that the path through "sub" is a real one and is not refused
        // merely for being missing.
        QDir().mkpath(real("store/sub"));
        FifoRelease fifo(real("store/fifo.txt"), 5000);
        TWebBrowser::SetContentRoot(coursePath(real("store")));
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(real("store/lesson.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("store/lesson.htm"))));
        QCOMPARE(settle(b->View(), expr), QStringLiteral("refused"));
        QVERIFY(!fifo.released());
    }

    // Nothing leaves the machine: a server that a page names gets no connection.
    void pageSendsNothingOut()
    {
        QTcpServer server;
        // Listens on a free port that the system picks; the addresses below are built from
        // serverPort.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left. Each is counted and dropped at once.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                s->abort();
            }
        });
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        b->Navigate(coursePath(real("Lessons/Tema1/utf8.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/utf8.htm"))));
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        // With mode no-cors the answer needs no permission headers, so a missing header cannot be
        // what makes the fetch fail.
        QCOMPARE(settle(b->View(), QStringLiteral("fetch('%1f', {mode: 'no-cors'}).then(() => 'sent')").arg(base)),
                 QStringLiteral("refused"));
        QCOMPARE(settle(b->View(), QStringLiteral("new Promise((ok, no) => { const i = new Image(); "
                                                  "i.onload = () => ok('sent'); i.onerror = no; i.src = '%1i.png'; })")
                                       .arg(base)),
                 QStringLiteral("refused"));
        QCOMPARE(settle(b->View(), QStringLiteral("new Promise((ok, no) => { const w = new WebSocket('%1'); "
                                                  "w.onopen = () => ok('sent'); w.onerror = no; })")
                                       .arg(QString(base).replace("http:", "ws:"))),
                 QStringLiteral("refused"));
        Spin(200);
        // The three refusals alone would prove little, since this server drops whoever connects
        // and the page would see an error as well. The count shows that no request got as far as
        // the machine's own port.
        QCOMPARE(connections, 0);
    }

    // A file that cannot be shown gives the program's own Russian page, or an empty view
    // where asked for, never the engine's error page; Navigate raises nothing.
    void unshownFileGivesTheProgramsOwnPage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("empty"); // TUnshownFile::Empty
        QTest::addColumn<bool>("byLink");
        QTest::newRow("missing page") << "Lessons/nothing.htm" << false << false;
        QTest::newRow("missing picture, empty view") << "1.jpg" << true << false;
        // The folder exists and lies inside the root, but it is not a page, so no listing may
        // appear.
        QTest::newRow("a folder") << "Lessons/Tema1" << false << false;
        QTest::newRow("link to a missing page") << "Lessons/Tema1/gone.htm" << false << true;
    }
    // Reaches the file by Navigate or by a link in a loaded page, and expects either the notice or
    // a blank view. In both cases the view must remain usable for the next page.
    void unshownFileGivesTheProgramsOwnPage()
    {
        QFETCH(QString, file);
        QFETCH(bool, empty);
        QFETCH(bool, byLink);
        QWidget holder;
        auto* b = new TWebBrowser(&holder);
        if (byLink) {
            b->Navigate(coursePath(real("Lessons/Tema1/links.htm")));
            QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/links.htm"))));
            js(b->View(), QStringLiteral("var a = document.createElement('a'); a.href = 'gone.htm'; "
                                         "document.body.appendChild(a); a.click(); true"));
        } else {
            const QString path = coursePath(real(file));
            b->Navigate(path, empty ? TUnshownFile::Empty : TUnshownFile::Notice); // returns at once, raises nothing
            QCOMPARE(b->LastPath(), path);
        }
        // The expected text ends in a space because the script joins the address and the body's
        // text with one, and the body is empty.
        if (empty)
            QVERIFY(WaitUntil([&] { return js(b->View(), "location.href + ' ' + (document.body ? document.body.innerText : '')").toString() == "about:blank "; }, 5000));
        else
            QVERIFY(noticeShown(b, real(file)));
        Spin(300);
        // The engine shows its own error page under this scheme. The pause before gives such a
        // page time to replace the notice.
        QVERIFY(!js(b->View(), "location.href").toString().startsWith("chrome-error:"));
        // A later page replaces it.
        b->Navigate(coursePath(real("Lessons/Tema1/utf8.htm")));
        QVERIFY(waitShown(b, QUrl::fromLocalFile(real("Lessons/Tema1/utf8.htm"))));
    }
};

// As the test object is declared after QApplication, its temporary folder is removed while the
// application object still exists. PrepareProcess runs before either is made.
int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication qapp(argc, argv);
    TestWebBrowser tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_webbrowser.moc"
