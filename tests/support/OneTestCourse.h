#pragma once

#include "tests/support/CourseFixture.h"

#include <QByteArray>

#include <functional>

// One student (password "sekret 17", code 17) of group 10, whose speciality 1 learns
// discipline 5 with its topic 7: what every course of the textbook's suites starts from.
void AddStudentsTopic(CourseFixture& f);

// The course of the test window's suites: one student (password "sekret 17") of a group
// whose speciality learns one discipline, and in its topic one test, lesson 305, of 25
// question pages in tests\t whose key answers A throughout. `page(q)` gives the page of
// question q; by default a page of one question mark.
void AddOneTestCourse(CourseFixture& f, const std::function<QByteArray(int)>& page = {});
