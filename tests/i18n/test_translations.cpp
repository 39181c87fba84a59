// The Russian catalogue: up to date with the sources, complete, placeholders intact.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One catalogue entry. A plain entry fills `translation` and leaves `forms` empty; a numerus entry
// does the reverse, so readers choose by `numerus`.
struct Message {
    QString context, source, translation, type;
    bool numerus = false;
    QStringList forms;
};

// Streams through the XML and adds an entry when its translation element is reached, so the source
// has to come before the translation within a message. A file that can't be opened gives an empty
// list, which the caller has to treat as a failure.
QList<Message> ReadCatalogue(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Message> out;
    QXmlStreamReader xml(&f);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message")) {
            // A fresh Message drops what the previous entry left behind, its forms above all. The
            // context is the last name element read, shared by the messages that follow it.
            m = Message{context, {}, {}, {}, xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes"), {}};
        } else if (name == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (name == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            if (m.numerus) {
                // readNextStartElement() returns false at the end of the translation element, so
                // the loop takes its child elements and no more.
                while (xml.readNextStartElement())
                    m.forms << xml.readElementText();
            } else {
                m.translation = xml.readElementText();
            }
            out << m;
        }
    }
    return out;
}

// The result is a set, so translations may reorder or repeat placeholders. The L is dropped
// because it only asks for localized digits: "%L1 of %n" gives {%1, %n}, the same as "%n: %1".
QSet<QString> Placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%(L?)(\\d+|n)"));
    QSet<QString> out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(0).remove(QLatin1Char('L'));
    return out;
}

const QString kCatalogue = QStringLiteral(UC_SOURCE_DIR "/translations/uchebnik_ru.ts");

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    // The script is given a copy in a temporary folder, and the copy is then compared byte for
    // byte with the catalogue, so a change of formatting alone fails too.
    void catalogueIsUpToDate()
    {
        QTemporaryDir tmp;
        const QString copy = tmp.filePath(QStringLiteral("uchebnik_ru.ts"));
        QVERIFY(QFile::copy(kCatalogue, copy));
        QProcess lupdate;
        lupdate.start(QStringLiteral("bash"), {QStringLiteral(UC_SOURCE_DIR "/scripts/update-translations.sh"), copy});
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        QFile a(kCatalogue), b(copy);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray before = a.readAll(), after = b.readAll();
        if (before != after)
            QFAIL("translations/uchebnik_ru.ts is stale: run `make translations` and translate the new texts");
    }

    void everyTextIsTranslatedWithItsPlaceholders()
    {
        const QList<Message> messages = ReadCatalogue(kCatalogue);
        QVERIFY2(!messages.isEmpty(), "the catalogue holds no texts");
        QStringList faults;
        for (const Message& m : messages) {
            const QString where = m.context + QStringLiteral(": \"") + m.source.left(60) + QLatin1Char('"');
            // An entry in one of these states is reported once, and its text is not examined
            // further.
            if (m.type == QLatin1String("unfinished") || m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete")) {
                faults << where + QStringLiteral(" is ") + m.type;
                continue;
            }
            const QStringList forms = m.numerus ? m.forms : QStringList{m.translation};
            for (const QString& t : forms) {
                // A blank translation is a fault only where the source has text. Each plural form
                // is checked by itself, so one bad form is enough.
                if (t.trimmed().isEmpty() && !m.source.trimmed().isEmpty())
                    faults << where + QStringLiteral(" has no translation");
                else if (Placeholders(t) != Placeholders(m.source))
                    faults << where + QStringLiteral(" lost or gained a placeholder: ") + t.left(60);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
