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
        QTest::addColumn<StartUpFault>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("no alias file") << StartUpFault::NoAliasFile << "Файл псевдонимов";
        QTest::newRow("alias missing in the file") << StartUpFault::AliasNotInFile << "Неизвестный псевдоним базы данных: ZUR_MELA (в ";
        QTest::newRow("no store") << StartUpFault::NoStore << "База курса ";
        QTest::newRow("alias line that is no parameter") << StartUpFault::AliasLineNoParameter << "aliases.ini, строка 3: \"DEFAULT DRIVER PARADOX\" — не параметр";
        // The engine's own text, unchanged.
        QTest::newRow("store without spec.db") << StartUpFault::NoSpecTable << "no such table";
    }
    void startUpErrors()
    {
        QFETCH(StartUpFault, fault);
        QFETCH(QString, text);
        const auto f = CourseWithStartUpFault(fault);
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
