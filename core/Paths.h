#pragma once

#include <QString>

namespace paths {

// Maps a path built the way the course builds them ("\" separators, possibly doubled
// after a content root that ends in one) to a local file: "\" becomes "/", and each
// component that does not exist under its exact name is matched without regard to case
// (course folders come from systems whose file names ignore case). Components that match
// nothing are kept as they are, so a missing file keeps a readable path.
QString LocalPath(const QString& coursePath);

} // namespace paths
