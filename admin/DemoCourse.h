#pragma once

#include <QCoreApplication>
#include <QString>

class DemoCourseWriter {
    Q_DECLARE_TR_FUNCTIONS(DemoCourseWriter)
};

// Writes the demo course into `dir` (made when missing): the store with specialities,
// groups, students, disciplines, topics and a lesson of every kind, and the lesson files
// (pages, pictures, sound, video, the test folder) from the files built into the tool.
// Refuses a folder that already holds a course store. With `server` (a libpq connection
// string) the rows go to that empty server database and `dir` gets the files only.
// Raises EToolError.
void CreateDemoCourse(const QString& dir, const QString& server = QString());
