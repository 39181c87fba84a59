#pragma once

#include <QByteArray>
#include <QString>

namespace pages {

// The charset to read a local page with, or empty when the engine reads it right by
// itself (declared charset, byte order mark, plain ASCII, not a page). Lesson pages are
// often windows-1251 without a declared charset, and the engine's own guess reads a page
// with little Russian text as a Western one.
QByteArray LegacyCharset(const QString& path, const QByteArray& bytes);

} // namespace pages
