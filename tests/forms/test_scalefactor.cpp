// The windows under a desktop scale factor (the screen and factor from the environment,
// one CTest entry per case): every control shown lies inside its window and every label's
// and button's text fits its size, read from the widget tree; a screenshot of each window
// is kept as evidence.
#include "tests/support/CourseFixture.h"
#include "tests/support/OneTestTextbook.h"
#include "tests/support/TextbookHarness.h"

#include "core/Guard.h"
#include "data/Query.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "widgets/DBText.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit66.h"
#include "forms/tes1.h"
#include "frame/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

namespace {

QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 \"%2\" (%3)").arg(name, text, QString::fromLatin1(w->metaObject()->className()));
}

// The room a control's text needs: the text itself, and for a check or radio button its
// indicator and the gap beside it.
QSize textRoom(QWidget* w, const QString& text)
{
    const QFontMetrics fm(w->font());
    QSize room(fm.horizontalAdvance(text), fm.tightBoundingRect(text).height());
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        const bool radio = qobject_cast<QRadioButton*>(w);
        QStyle* st = w->style();
        room.rwidth() += st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, w)
                         + st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    }
    return room;
}

// Document places that lie outside their window or parent at any scale: the sign-in
// window's picture stands at -2, and the speciality's field reaches past its panel.
QList<QWidget*> documentPlacesOutside()
{
    return {static_cast<QWidget*>(Form2->Image1), static_cast<QWidget*>(Form2->DBText2)};
}

// What does not fit in `window`: controls outside it, texts larger than their control.
QStringList misfits(QWidget* window)
{
    QStringList out;
    const QRect inside = window->rect();
    const QList<QWidget*> documentPlaces = documentPlacesOutside();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r) && !r.isEmpty() && !documentPlaces.contains(w))
            out << QStringLiteral("outside: ") + describe(w);
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull())
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        if (text.trimmed().isEmpty())
            continue;
        const QSize room = textRoom(w, text);
        if (room.width() > w->contentsRect().width() || room.height() > w->contentsRect().height())
            out << QStringLiteral("text cut: %1 needs %2x%3, has %4x%5")
                       .arg(describe(w))
                       .arg(room.width())
                       .arg(room.height())
                       .arg(w->contentsRect().width())
                       .arg(w->contentsRect().height());
    }
    return out;
}

} // namespace

class TestScaleFactor : public QObject {
    Q_OBJECT

    std::unique_ptr<CourseFixture> f;
    std::unique_ptr<TextbookHarness> h;

private slots:
    void initTestCase()
    {
        QVERIFY(MakeOneTestTextbook(f, h));
        const QScreen* screen = QGuiApplication::primaryScreen();
        qWarning("screen %dx%d logical at a device pixel ratio of %g", screen->geometry().width(), screen->geometry().height(),
              screen->devicePixelRatio());
        QCOMPARE(screen->devicePixelRatio(), qEnvironmentVariable("UC_SCALE_FACTOR").toDouble());
    }

    void windowFits_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"sign-in", "board", "course", "reference", "test", "journal", "video"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void windowFits()
    {
        QFETCH(QString, window);
        QWidget* w = nullptr;
        if (window == QLatin1String("sign-in")) {
            Form2->Show();
            h->signIn(QStringLiteral("sekret 17")); // the student panel shown
            w = Form2;
        } else {
            if (!Form1->isVisible())
                QVERIFY(h->signInAndOpen(QStringLiteral("sekret 17")));
            if (window == QLatin1String("course")) {
                w = Form1;
            } else if (window == QLatin1String("board")) {
                Form66->Show();
                w = Form66;
            } else if (window == QLatin1String("reference")) {
                Form3->Show();
                w = Form3;
            } else if (window == QLatin1String("journal")) {
                Form4->Show();
                w = Form4;
            } else if (window == QLatin1String("video")) {
                Guard([] { Form5->Show(); }); // nothing is playing: its own error box
                w = Form5;
            } else {
                Form1->Query2->SQL->Clear();
                Form1->Query2->SQL->Add(QStringLiteral("select * from urok.db u,wid.db w where (nn=305) and(u.wid=w.wid)"));
                Form1->Query2->Open();
                tes->Show();
                QVERIFY(!tes->Panel2->isHidden());
                w = tes;
            }
        }
        QVERIFY(w->isVisible());
        QCoreApplication::processEvents();
        const QString evidence = QStringLiteral(UC_EVIDENCE_DIR "/") + qEnvironmentVariable("UC_SCALE_CASE");
        QDir().mkpath(evidence);
        w->grab().save(evidence + QLatin1Char('/') + window + QStringLiteral(".png"));
        // A window whose designed place and size reach past the screen keeps them (said so).
        const QRect screen = w->screen()->availableGeometry();
        if (!screen.contains(w->frameGeometry()))
            qWarning("%s: designed at %d,%d, %dx%d, past the screen's %dx%d: the document's place is kept",
                  qPrintable(window), w->frameGeometry().x(), w->frameGeometry().y(), w->frameGeometry().width(),
                  w->frameGeometry().height(), screen.width(), screen.height());
        const QStringList bad = misfits(w);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
    }
};

// The screen and the scale factor come first: both are read when the application starts.
int main(int argc, char** argv)
{
    const QByteArray screen = qgetenv("UC_SCALE_SCREEN"); // "1920x1080"
    const QByteArray factor = qgetenv("UC_SCALE_FACTOR");
    if (screen.isEmpty() || factor.isEmpty()) {
        fprintf(stderr, "FAIL: UC_SCALE_SCREEN and UC_SCALE_FACTOR name the case (CTest sets them)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QList<QByteArray> size = screen.split('x');
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (size.size() != 2 || !config.open(QIODevice::WriteOnly))
        return 1;
    config.write("{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":" + size[0] + ",\"height\":" + size[1]
                 + ",\"logicalDpi\":96,\"logicalBaseDpi\":96}]}");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", factor);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    PrepareProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestScaleFactor tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "test_scalefactor.moc"
