// The textbook's own texts in Russian: with the program's catalogue loaded the way the
// program loads it, the start-up errors of its own read Russian, and the engine's texts
// stay as the engine gives them.
#include "core/Translations.h"
#include "forms/Unit2.h"
#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

class TestTextbookLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Beside the program: <bindir>/translations, as in the build tree.
        QVERIFY2(LoadTranslations(TranslationChoice::Russian), qPrintable(TranslationFolders().join(QLatin1Char(' '))));
    }

    void startUpErrors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no alias file") << 0 << "Файл псевдонимов";
        QTest::newRow("alias missing in the file") << 1 << "Неизвестный псевдоним базы данных: ZUR_MELA (в ";
        QTest::newRow("no store") << 2 << "База курса ";
        QTest::newRow("alias line that is no parameter") << 3 << "aliases.ini, строка 3: \"DEFAULT DRIVER PARADOX\" — не параметр";
        // The engine's own text, unchanged.
        QTest::newRow("store without spec.db") << 4 << "no such table";
    }
    void startUpErrors()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        FixtureOptions o;
        o.writeAlias = kind != 0;
        o.createStore = kind != 2;
        CourseFixture f(o);
        if (kind == 1)
            f.writeAliasText("[OTHER]\nPATH=/tmp\n");
        if (kind == 3)
            f.writeAliasText(QStringLiteral("[ZUR_MELA]\nPATH=%1\nDEFAULT DRIVER PARADOX\n").arg(f.contentRoot()).toUtf8());
        if (kind == 4)
            f.exec(QStringLiteral("drop table spec"));
        TextbookHarness h;
        QVERIFY(!h.created());
        const auto& boxes = h.boxes().boxes;
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, RecordingMessageBoxes::Kind::Fatal);
        QVERIFY2(boxes[0].text.contains(text), qPrintable(boxes[0].text));
    }
};

UC_GUI_TEST_MAIN(TestTextbookLanguage)
#include "test_textbook_language.moc"
