#pragma once

#include <QCoreApplication>
#include <QString>

// Names and file names the tools write or print: one name is always one line.
class NameRules {
    Q_DECLARE_TR_FUNCTIONS(NameRules)

public:
    // True when `text` holds a line break, a tab or another control character.
    static bool HasControl(const QString& text);
    // Raises EUsageError naming `what` when `text` holds a control character.
    static void RequirePrintable(const QString& text, const QString& what);
    // The text with each control character as \n, \r, \t or \xHH; where it holds one, a
    // backslash is written \\ too, so the escaped form reads back unambiguously. Text
    // without control characters (the course's "\" paths) is returned as it is.
    static QString Escaped(const QString& text);
};
