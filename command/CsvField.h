#pragma once

#include <QString>

// One CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a comma, a
// quote, a line break or blanks at its ends; as it is otherwise. A text that starts with
// =, +, -, @, a tab or a carriage return, which a spreadsheet would take for a formula,
// is quoted with a ' in front inside the quotes, so that it shows as text.
QString CsvField(const QString& text);
