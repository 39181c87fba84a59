#pragma once

#include "tests/support/CourseFixture.h"
#include "tests/support/TextbookHarness.h"

#include <QByteArray>
#include <functional>
#include <memory>

// The one-test course (tests/support/OneTestCourse), then the whole textbook over it: what
// the test window's suites start from. False when the store or the windows could not be made.
bool MakeOneTestTextbook(std::unique_ptr<CourseFixture>& f, std::unique_ptr<TextbookHarness>& h,
                         const std::function<QByteArray(int)>& page = {});
