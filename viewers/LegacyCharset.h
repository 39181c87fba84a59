#pragma once

#include <QByteArray>
#include <QString>

namespace pages {

// The charset to hand a local page over with, or empty when the engine reads it right by
// itself (byte order mark, a declaration at the head, plain ASCII, not a page). The charset
// is the course check's (core/PageCharset) for the same bytes, so give the whole page.
// Lesson pages are often windows-1251 without a declared charset, and the engine's own
// guess reads a page with little Russian text as a Western one.
QByteArray LegacyCharset(const QString& path, const QByteArray& bytes);

} // namespace pages
