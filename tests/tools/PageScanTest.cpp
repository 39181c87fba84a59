// The page scan keeps its parser, converters and detector per thread from page to page: a
// page scans alike whatever the thread scanned before it, broken pages included.
#include "course/PageScan.h"

#include <QStringEncoder>
#include <QtTest>

#include <thread>

namespace {

// Flattens a scan into one line, so that two scans compare as strings and a failed comparison
// shows both in full. The values go into a single arg() call, so a percent sign inside a target is
// not taken for a place marker.
QString Summary(const PageScan& s)
{
    QStringList refs;
    for (const PageScan::Reference& r : s.references)
        refs << r.what + QLatin1Char('=') + r.target;
    return QStringLiteral("%1 %2 %3 [%4]")
        .arg(QString::fromLatin1(s.declared), s.legacy ? QStringLiteral("legacy") : QStringLiteral("-"),
             QString::fromLatin1(s.detected), refs.join(QLatin1Char(' ')));
}

// A new thread starts without per-thread converters or parser, so this is the result with no page
// before it. The join comes before out is read.
QString ScanOnFreshThread(const QByteArray& page)
{
    QString out;
    std::thread([&] { out = Summary(ScanPageBytes(page)); }).join();
    return out;
}

} // namespace

class PageScanTest : public QObject {
    Q_OBJECT
private slots:
    void scansAlikeWhateverCameBefore()
    {
        InitPageScan();
        auto in = [](const char* charset, const QString& text) { return QByteArray(QStringEncoder(charset).encode(text)); };
        QByteArray invented;
        for (int i = 0; i < 25000; ++i)
            invented += "<t" + QByteArray::number(i) + " a" + QByteArray::number(i) + "=1></t" + QByteArray::number(i) + ">";
        const QList<QByteArray> pages{
            "<html><body><script>var a = \"<img src='x.jpg'>",
            "<p><!-- <img src=\"hidden.jpg\">",
            in("windows-1251", QStringLiteral("<p>Урок</p><img src=\"рисунок.jpg\"><a href=\"глава.htm#начало\">")),
            in("KOI8-R", QStringLiteral("<meta charset=koi8-r><img src=\"картинка.jpg\">")),
            "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(QStringLiteral("<a href=\"глава 2.htm?x\">").utf16()), 2 * 22),
            invented + "<img src=\"last.jpg\">",
            "<link rel=stylesheet href=\"s.css\"><img src=\"a.jpg?v=1\"><img src=\"a.jpg\">",
        };
        QStringList alone;
        for (const QByteArray& p : pages)
            alone << ScanOnFreshThread(p);
        // One thread scans the list forwards, then backwards with the state the first pass left
        // behind. Prepending puts the second pass back in page order, so both lists compare with
        // alone index by index.
        QStringList inTurn, backwards;
        std::thread([&] {
            for (const QByteArray& p : pages)
                inTurn << Summary(ScanPageBytes(p));
            for (qsizetype i = pages.size() - 1; i >= 0; --i)
                backwards.prepend(Summary(ScanPageBytes(pages[i])));
        }).join();
        QCOMPARE(inTurn, alone);
        QCOMPARE(backwards, alone);
        // Equal lists would also come from scans that all find nothing, so three pages are checked
        // for real content. This one declares no charset, so its Cyrillic names depend on
        // detection.
        QVERIFY2(alone[2].contains(QStringLiteral("picture=рисунок.jpg")) && alone[2].contains(QStringLiteral("link=глава.htm")),
                 qPrintable(alone[2]));
        QVERIFY2(alone[3].startsWith(QStringLiteral("KOI8-R")) && alone[3].contains(QStringLiteral("picture=картинка.jpg")),
                 qPrintable(alone[3]));
        QVERIFY2(alone[5].endsWith(QStringLiteral("[picture=last.jpg]")), qPrintable(alone[5]));
    }
};

QTEST_GUILESS_MAIN(PageScanTest)
#include "PageScanTest.moc"
