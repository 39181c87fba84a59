/*
 * Tries the catalogue folders in order and installs the first translator that loads; with none,
 * the source texts stay and the caller gets false.
 */
#include "core/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

QStringList TranslationFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    // For a program in /opt/u/bin the second folder is /opt/u/share/uchebnik/translations.
    return {bin + QStringLiteral("/translations"), QDir::cleanPath(bin + QStringLiteral("/../share/uchebnik/translations"))};
}

bool LoadTranslations(TranslationChoice choice)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Parent-owned: lives as long as the application object.
    auto* translator = new QTranslator(app);
    const QLocale locale = choice == TranslationChoice::Russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                                                : QLocale();
    for (const QString& folder : TranslationFolders()) {
        if (translator->load(locale, QStringLiteral("uchebnik"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    // Without this the unused translator would stay with its parent until the application object
    // ends.
    delete translator;
    return false;
}
