#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The textbook's lists find a picked entry by its shown text: of two rows that share the
// text of one list (two disciplines of one speciality, two topics of one discipline, two
// lessons of one topic whose kinds have one name) only the first can ever be opened.
struct SharedListText {
    enum class List { Discipline, Topic, Lesson };
    List list = List::Lesson;
    QString text;      // the shown text
    qint64 first = 0;  // the row the list opens for either (kod_disz, kod_tema or nn)
    qint64 other = 0;  // the row it never opens
    qint64 parent = 0; // the list's speciality, discipline or topic
    QString parentName;
    qint64 wid = 0;    // lessons: the kind of the row never opened
};

class ListTexts {
    Q_DECLARE_TR_FUNCTIONS(ListTexts)

public:
    // Every row a list never opens, by list (disciplines, topics, lessons), then by code.
    static QList<SharedListText> Find(const QSqlDatabase& db);
    // "topics 7 and 8 of discipline 5 "Физика" are both named "Оптика": the topic list opens
    // topic 7 for either"
    static QString Describe(const SharedListText& s);
    // How a teacher tells a lesson of kind `wid` named `kindName` apart from another in its
    // topic; `store` is the command line's store ("DIR" or "--server CONNINFO").
    static QString LessonFix(const QSqlDatabase& db, qint64 wid, const QString& kindName, const QString& store);
};
