/*
 * Prints a course as an indented tree by reading each table once into maps and then joining them
 * in memory, instead of running a query per node. The kinds are read first because each lesson's
 * finished text line, built while the lessons are read, needs its kind's name. The last query
 * walks the specialities and prints their disciplines through one shared lambda. A set of the
 * disciplines that spec_disc mentions then picks out those to list at the end.
 */
#include "course/CourseCommands.h"

#include "command/ToolError.h"
#include "command/NameRules.h"
#include "course/CourseBuild.h"

#include <QMap>
#include <QMultiMap>
#include <QPair>
#include <QSet>

namespace {

using namespace build;

int RunCourseShow(const AdminArgs& a, const AdminIo& io)
{
    CommandStore s(a, db::StoreAccess::ReadOnly);
    const QSqlDatabase db = s.Db();
    // The first row by rowid wins when a code occurs twice: QMap::insert would replace the earlier
    // name, hence the contains test.
    QMap<qint64, QString> kinds;
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT wid, wid_dejat FROM wid ORDER BY rowid")); q.next();)
        if (!kinds.contains(q.value(0).toLongLong()))
            kinds.insert(q.value(0).toLongLong(), q.value(1).toString());
    // QMultiMap::values returns the entries of one key with the latest insertion first, so the
    // query sorts backwards. Lessons inserted as nn 3, 2, 1 print as 1, 2, 3, and those with a
    // null nn, inserted last, print first. The topics and the spec_disc links below rely on the
    // same reversal; a change to an ORDER BY here turns the printed order round.
    QMultiMap<qint64, QString> lessonsOfTopic; // kod_tema -> line, in nn order
    {
        QSqlQuery q = Run(db, QStringLiteral("SELECT kod_tema, nn, wid, path_f, kol_wo FROM urok "
                                             "ORDER BY nn IS NULL, nn DESC, rowid DESC"));
        while (q.next()) {
            // A null wid and a wid without a row in the kind table read differently: the second
            // shows its code, as in "(kind 9?)".
            const QString kind = q.value(2).isNull() ? CourseBuild::tr("(no kind)")
                                                     : kinds.value(q.value(2).toLongLong(), CourseBuild::tr("(kind %1?)").arg(q.value(2).toString()));
            QString line = QStringLiteral("      %1  %2  %3").arg(q.value(1).toString(), kind,
                                                                 q.value(3).isNull() ? CourseBuild::tr("(no file)") : q.value(3).toString());
            if (q.value(2).toLongLong() == kTest)
                line += CourseBuild::tr(" (%n questions)", nullptr, q.value(4).toInt());
            lessonsOfTopic.insert(q.value(0).toLongLong(), line);
        }
    }
    QMultiMap<qint64, QPair<qint64, QString>> topicsOf; // kod_disz -> topic
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_disz, kod_tema, tema FROM tema "
                                                                  "ORDER BY kod_tema IS NULL, kod_tema DESC, rowid DESC")); q.next();)
        topicsOf.insert(q.value(0).toLongLong(), {q.value(1).toLongLong(), q.value(2).toString()});
    QMap<qint64, QString> disciplines;
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_disz, disziplina FROM disciplina ORDER BY rowid")); q.next();)
        if (!disciplines.contains(q.value(0).toLongLong()))
            disciplines.insert(q.value(0).toLongLong(), q.value(1).toString());
    // One discipline may hang under several specialities and is then printed in full under each of
    // them.
    QMultiMap<qint64, qint64> disciplinesOf; // kod_spec -> kod_disz
    QSet<qint64> offered;
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_spec, kod_disz FROM spec_disc "
                                                                  "ORDER BY kod_disz IS NULL, kod_disz DESC, rowid DESC")); q.next();) {
        disciplinesOf.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        offered.insert(q.value(1).toLongLong());
    }
    // A code in spec_disc that has no disciplina row still prints, as "(discipline 7?)", so the
    // broken link stays visible. Lesson lines were stored raw and are escaped here, once, before
    // the line break is added.
    const auto printDiscipline = [&](qint64 d) {
        io.Out(QStringLiteral("  %1 %2\n").arg(d).arg(NameRules::Escaped(disciplines.value(d, CourseBuild::tr("(discipline %1?)").arg(d)))));
        for (const auto& t : topicsOf.values(d)) {
            io.Out(QStringLiteral("    %1 %2\n").arg(t.first).arg(NameRules::Escaped(t.second)));
            for (const QString& l : lessonsOfTopic.values(t.first))
                io.Out(NameRules::Escaped(l) + QLatin1Char('\n'));
        }
    };
    for (QSqlQuery q = Run(db, QStringLiteral("SELECT kod_spec, spec FROM spec "
                                                     "ORDER BY kod_spec IS NULL DESC, kod_spec, rowid")); q.next();) {
        io.Out(QStringLiteral("%1 %2\n").arg(q.value(0).toString(), NameRules::Escaped(q.value(1).toString())));
        QList<qint64> ds = disciplinesOf.values(q.value(0).toLongLong());
        for (qint64 d : ds)
            printDiscipline(d);
    }
    bool header = false;
    // The heading waits for the first discipline that is not in the set, so it does not appear
    // when there is none. QMap iterates by ascending code.
    for (auto it = disciplines.cbegin(); it != disciplines.cend(); ++it) {
        if (offered.contains(it.key()))
            continue;
        if (!header)
            io.Out(CourseBuild::tr("Offered to no speciality:\n"));
        header = true;
        printDiscipline(it.key());
    }
    return kExitOk;
}

} // namespace

AdminCommand CourseShowCommand()
{
    return {QStringLiteral("course show"), QStringLiteral("course show {DIR | --server CONNINFO}"),
        CourseBuild::tr("show the course: speciality > discipline > topic > lessons"),
        CourseBuild::tr("Prints the course tree of DIR: each speciality with its disciplines, their topics\n"
                        "and the topics' lessons (nn, kind, path), codes first. Disciplines offered to no\n"
                        "speciality follow at the end.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: the course on that server database\n"
                        "\n"
                        "Example: uchebnik-admin course show /srv/course\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunCourseShow, {}, true};
}
