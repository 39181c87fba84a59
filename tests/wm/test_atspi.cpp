// What a screen reader reads, through AT-SPI on a bus of the suite's own: the test
// window's 25 «Вопрос N» labels with their states (changing after a choice), the
// question page's text, the course window's three lists by name, the grade announced.
#include "tests/support/AtspiBus.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestTextbook.h"
#include "tests/support/TextbookHarness.h"
#include "tests/support/WmSession.h"

#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/tes1.h"
#include "frame/Controls.h"
#include "widgets/DBLookupComboBox.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace {

// Prints every node of the program's windows (the program is the reader's parent) as
// "window <TAB> role <TAB> name <TAB> description <TAB> text".
const char* const TreeReader = R"(
import os, sys, pyatspi
def clean(s):
    return (s or '').replace('\t', ' ').replace('\n', ' ')
def walk(window, acc, depth):
    if acc is None or depth > 40:
        return
    try:
        text = ''
        try:
            t = acc.queryText()
            text = t.getText(0, min(t.characterCount, 500))
        except Exception:
            pass
        print('\t'.join(clean(x) for x in (window, acc.getRoleName(), acc.name, acc.description, text)))
        for i in range(acc.childCount):
            walk(window, acc.getChildAtIndex(i), depth + 1)
    except Exception:
        pass
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == os.getppid():
        for w in app:
            if w is not None and (len(sys.argv) < 2 or sys.argv[1] in w.name):
                walk(w.name, w, 0)
)";

// Waits for a name change whose new name begins with argv[1]; prints "ready" once it
// listens and the name once it has come.
const char* const NameListener = R"(
import sys, pyatspi
from gi.repository import GLib
want = sys.argv[1]
def on_event(e):
    name = e.source.name if e.source is not None else ''
    if name.startswith(want):
        print(name, flush=True)
        pyatspi.Registry.stop()
pyatspi.Registry.registerEventListener(on_event, 'object:property-change:accessible-name')
GLib.timeout_add(100, lambda: print('ready', flush=True) and False)
GLib.timeout_add(30000, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
)";

struct Node {
    QString window, role, name, description, text;
};

QList<Node> readTree(const QString& window)
{
    QString failure;
    const QString out = AtspiBus::RunReader(QString::fromUtf8(TreeReader), {window}, &failure);
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    QList<Node> nodes;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        nodes.append({f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)});
    }
    return nodes;
}

// The descriptions of the «Вопрос N» nodes, in slot order ("?" for a missing one).
QStringList states(const QList<Node>& nodes)
{
    QStringList out(25, QStringLiteral("?"));
    for (const Node& n : nodes)
        if (n.name.startsWith(QStringLiteral("Вопрос "))) {
            const int slot = n.name.mid(7).toInt();
            if (slot >= 1 && slot <= 25)
                out[slot - 1] = n.description;
        }
    return out;
}

const QString TestCaption = QStringLiteral("Модуль тестирование");

} // namespace

class TestAtspi : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

    void startTest()
    {
        Form1->Query2->SQL->Clear();
        Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w where (nn=305) and(u.wid=w.wid)"));
        Form1->Query2->Open();
        Form1->DBLookupComboBox3->Pick(0);
        QVERIFY(QTest::qWaitFor([] { return tes->isVisible() && !tes->Panel2->isHidden(); }, 5000));
        for (int i = 1; i <= 25; ++i)
            tes1::Answers[i].Question = i;
    }

private slots:
    void init()
    {
        QVERIFY(MakeOneTestTextbook(f, h, [](int q) {
            return QStringLiteral("<html><body><p>Текст задания %1</p></body></html>").arg(q).toUtf8();
        }));
        QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
    }
    void cleanup()
    {
        h.reset();
        f.reset();
    }

    void courseListsNamed()
    {
        const QList<Node> nodes = readTree(QStringLiteral("Кордалин"));
        QStringList lists;
        for (const Node& n : nodes)
            if (n.role == QStringLiteral("combo box"))
                lists << n.name;
        for (const QString& name : {QStringLiteral("Дисциплина"), QStringLiteral("Тема"), QStringLiteral("Вид занятий")})
            QVERIFY2(lists.contains(name), qPrintable(lists.join(QStringLiteral(", "))));
    }

    void numberLabelsWithTheirStates()
    {
        startTest();
        QStringList expected(25, QStringLiteral("без ответа"));
        expected[0] = QStringLiteral("текущий вопрос");
        QList<Node> nodes = readTree(TestCaption);
        QCOMPARE(states(nodes), expected);
        // The question page's own text is in the tree too.
        QVERIFY2(QTest::qWaitFor(
            [&] {
                for (const Node& n : nodes)
                    if (n.text.contains(QStringLiteral("Текст задания ")) || n.name.contains(QStringLiteral("Текст задания ")))
                        return true;
                nodes = readTree(TestCaption);
                return false;
            },
            30000),
                 qPrintable([&] {
                     QStringList all;
                     for (const Node& n : nodes)
                         if (!n.name.startsWith(QStringLiteral("Вопрос ")))
                             all << n.role + QLatin1Char(':') + n.name + QLatin1Char(':') + n.text;
                     return all.join(QStringLiteral(" | "));
                 }()));
        QStringList radios;
        for (const Node& n : nodes)
            if (n.role == QStringLiteral("radio button"))
                radios << n.name;
        QCOMPARE(radios, (QStringList{"A", "B", "C", "D", "E"}));
        // The hidden answer key is not read out.
        for (const Node& n : nodes)
            QVERIFY2(!n.text.contains(QStringLiteral("A A A")), qPrintable(n.role + QLatin1Char(':') + n.name));

        // A choice and a move: the slot left is answered, the new one current.
        QTest::mouseClick(tes->RadioButton3, Qt::LeftButton);
        QTest::mouseClick(tes->NumberLabels[2], Qt::LeftButton);
        expected[0] = QStringLiteral("ответ выбран");
        expected[1] = QStringLiteral("текущий вопрос");
        QCOMPARE(states(readTree(TestCaption)), expected);
    }

    // The grade's text change reaches the reader as a name change.
    void gradeAnnounced()
    {
        startTest();
        QProcess listener;
        listener.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"), QString::fromUtf8(NameListener), QStringLiteral("O") + QStringLiteral("ценка")});
        QVERIFY(QTest::qWaitFor([&] { return listener.canReadLine() || listener.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));
        h->boxes().answers = {true};
        QTest::mouseClick(tes->Button2, Qt::LeftButton);
        QVERIFY(tes->Panel2->isHidden());
        QVERIFY(QTest::qWaitFor([&] { return listener.state() == QProcess::NotRunning; }, 40000));
        QCOMPARE(QString::fromUtf8(listener.readAllStandardOutput()).trimmed(), tes->Label5->text());
    }
};

int main(int argc, char** argv)
{
    WmSession session;
    AtspiBus bus;
    for (const QString& why : {session.error(), bus.error()}) {
        if (why.isEmpty())
            continue;
        if (qEnvironmentVariableIsSet("CI")) {
            fprintf(stderr, "FAIL: %s\n", qPrintable(why));
            return 1;
        }
        printf("SKIP: %s\n", qPrintable(why));
        return 77;
    }
    PrepareProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestAtspi tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "test_atspi.moc"
