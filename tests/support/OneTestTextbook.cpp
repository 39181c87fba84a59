/*
 * Fills a course store, then makes the textbook windows over it, and hands both to the caller
 * through the two pointers.
 */
#include "tests/support/OneTestTextbook.h"

#include "tests/support/OneTestCourse.h"

bool MakeOneTestTextbook(std::unique_ptr<CourseFixture>& f, std::unique_ptr<TextbookHarness>& h,
                         const std::function<QByteArray(int)>& page)
{
    f = std::make_unique<CourseFixture>();
    if (!f->isValid())
        return false;
    AddOneTestCourse(*f, page);
    h = std::make_unique<TextbookHarness>();
    return h->created();
}
