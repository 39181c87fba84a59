/*
 * Writes the fixed course into a fixture: the rows through its add calls, the question pages and
 * the answer key as files.
 */
#include "tests/support/OneTestCourse.h"

void AddStudentsTopic(CourseFixture& f)
{
    f.addSpec(1, QStringLiteral("Программирование"));
    f.addGroup(10, QStringLiteral("П-11"), 1);
    f.addStudent(17, QStringLiteral("Иванов Иван Иванович"), 10, QStringLiteral("sekret 17"));
    f.addDiscipline(5, QStringLiteral("Информатика"));
    f.addSpecDisc(1, 5);
    f.addTopic(7, QStringLiteral("Основы"), 5);
}

void AddOneTestCourse(CourseFixture& f, const std::function<QByteArray(int)>& page)
{
    // Topic 7 and discipline 5 come first, because lesson 305 below refers to them.
    AddStudentsTopic(f);
    f.addKind(8, QStringLiteral("Тест"));
    f.addLesson(305, 305, 7, 5, 8, QStringLiteral("tests\\t"), 25);
    QByteArray key;
    for (int q = 1; q <= 25; ++q) {
        f.writeFile(QStringLiteral("tests/t/%1.htm").arg(q), page ? page(q) : QByteArray("<html><body>?</body></html>"));
        // One line for each question, so the key ends up with 25 lines.
        key += "A\r\n";
    }
    f.writeFile(QStringLiteral("tests/t/otwet.txt"), key);
}
