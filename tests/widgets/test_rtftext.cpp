// The memo reader and writer: RTF from older course tables and what the editors store.
#include "data/RtfText.h"

#include <QtTest>

// Checks the RTF reader and writer in both directions, plus the memo wrappers built around them.
// Qt Test runs each slot once per row of its matching _data slot. The read table compares fixed
// RTF with expected text, while the write table sends plain text out and back, so those rows pass
// only when writer and reader agree. The remaining slots check exact escapes and memo edge values.
// No state is kept between slots.
class TestRtfText : public QObject {
    Q_OBJECT

private slots:
    void readsText_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("cp1251 escapes") << QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}")
                                        << QStringLiteral("Привет");
        // Only the first \par becomes a newline; the last disappears although a line break and the
        // closing brace follow it.
        QTest::newRow("editor output with lang and final par") << QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
            "\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs16 \\'c2\\'ee\\'ef\\'f0\\'ee\\'f1 1\\par\r\n"
            "\\'c2\\'f2\\'ee\\'f0\\'e0\\'ff \\'f1\\'f2\\'f0\\'ee\\'ea\\'e0\\par\r\n}\r\n")
            << QStringLiteral("Вопрос 1\nВторая строка");
        // With no \ansicpg, the current font's charset decides how bytes decode: \'e9 is é under
        // \f0 (charset 0), and \'e4\'e0 is "да" under \f1 (charset 204).
        QTest::newRow("font charset without ansicpg") << QStringLiteral(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial CYR;}}"
            "\\f0 caf\\'e9 \\f1\\'e4\\'e0}")
            << QString::fromUtf8("café да");
        QTest::newRow("unicode escapes skip their fallback") << QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u1071?\\u-1280?x{\\uc2 \\u8364\\'80\\'80}y}")
            << QString::fromUtf8("Я\uFB00x€y");
        QTest::newRow("escaped braces and backslash") << QStringLiteral("{\\rtf1 a\\{b\\}c\\\\d}")
                                                      << QStringLiteral("a{b}c\\d");
        // A group opened by \* is dropped even when its control word is unknown.
        QTest::newRow("tables and destinations are not text") << QStringLiteral(
            "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\author \\'c8}}"
            "{\\*\\generator Msftedit 5.41;}{\\*\\unknown junk}{\\pict\\wmetafile8 0102ff}text}")
            << QStringLiteral("text");
        QTest::newRow("tab, line, dashes and quotes") << QStringLiteral(
            "{\\rtf1 a\\tab b\\line c\\emdash d\\endash e\\lquote f\\rquote\\ldblquote g\\rdblquote\\~h}")
            << QString::fromUtf8("a\tb\nc—d–e‘f’“g”\u00A0h");
        QTest::newRow("line breaks of the file are no text") << QStringLiteral("{\\rtf1 one\r\ntwo\ntext}")
                                                             << QStringLiteral("onetwotext");
        QTest::newRow("inner paragraphs kept, last one dropped")
            << QStringLiteral("{\\rtf1 a\\par\\par b\\par}") << QStringLiteral("a\n\nb");
        QTest::newRow("already decoded Cyrillic passes") << QString::fromUtf8("{\\rtf1\\ansi\\ansicpg1251 Ответ\\par}")
                                                         << QString::fromUtf8("Ответ");
        QTest::newRow("bold and italic groups keep their text") << QStringLiteral(
            "{\\rtf1 {\\b bold} and {\\i\\ul it}}") << QStringLiteral("bold and it");
        // Half an escape and a missing closing brace must not cost the text read before them.
        QTest::newRow("truncated document") << QStringLiteral("{\\rtf1 abc\\'e") << QStringLiteral("abc");
    }
    void readsText()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        QVERIFY(IsRtf(rtf));
        QCOMPARE(RtfToText(rtf), text);
    }

    void writerRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        // Even empty text must produce a document that IsRtf accepts.
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("Hello, world");
        QTest::newRow("cyrillic") << QString::fromUtf8("Когда будет зачёт? Ёж, ё, №5");
        // The trailing newline must survive although the reader drops a final \par.
        QTest::newRow("lines") << QStringLiteral("one\ntwo\n\nfour\n");
        QTest::newRow("specials") << QStringLiteral("{a}\\b\tc 'q' \"d\"");
        // The emoji is a surrogate pair, two QChars that must come back together.
        QTest::newRow("beyond the code page") << QString::fromUtf8("日本 Ω ≠ 😀");
        QTest::newRow("control words look-alike") << QStringLiteral("\\par not a par");
    }
    void writerRoundTrips()
    {
        QFETCH(QString, text);
        const QString rtf = TextToRtf(text);
        QVERIFY(IsRtf(rtf));
        for (QChar c : rtf)
            QVERIFY2(c.unicode() < 0x80, "the stored RTF is plain ASCII");
        QCOMPARE(RtfToText(rtf), text);
    }

    void writerUsesCodePageEscapes()
    {
        const QString rtf = TextToRtf(QString::fromUtf8("Привет"));
        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1251")));
        QVERIFY(rtf.contains(QStringLiteral("\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2")));
        QVERIFY(TextToRtf(QString::fromUtf8("日")).contains(QStringLiteral("\\u26085?")));
    }

    void memoValues()
    {
        QCOMPARE(MemoText(QVariant()), QString());
        // Braces alone do not make RTF; such text comes back unchanged.
        QCOMPARE(MemoText(QStringLiteral("plain text {not rtf}")), QStringLiteral("plain text {not rtf}"));
        QCOMPARE(MemoText(QStringLiteral("  {\\rtf1 x}")), QStringLiteral("x"));
        QVERIFY(!IsRtf(QStringLiteral("{\\rt")));
        // An empty memo is stored as null, not as an empty RTF document.
        QVERIFY(MemoValue(QString()).isNull());
        QCOMPARE(MemoText(MemoValue(QStringLiteral("ok"))), QStringLiteral("ok"));
    }
};

// No application object is created, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(TestRtfText)
#include "test_rtftext.moc"
