#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for a program a test starts, in the language of `locale` ("ru_RU.UTF-8",
// "C.UTF-8"): LANG set, and the variables that would win over it removed, so that the
// test reads the same texts whatever the locale of the shell that runs it.
inline QProcessEnvironment EnvironmentInLanguage(const QString& locale,
                                                 QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), locale);
    return env;
}
