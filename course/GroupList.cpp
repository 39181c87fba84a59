/*
 * Prints one tab-separated row per result of a single query that joins each group to its
 * speciality and counts its students. The store is opened read-only, and the total is written
 * through io.Err, which keeps the rows on io.Out free of anything else.
 */
#include "course/CourseCommands.h"

#include "command/NameRules.h"
#include "course/CourseBuild.h"

namespace {

using namespace build;

int RunGroupList(const AdminArgs& a, const AdminIo& io)
{
    CommandStore s(a, db::StoreAccess::ReadOnly);
    // Every group, also one without students or whose speciality is gone.
    QSqlQuery q = Run(s.Db(), QStringLiteral("SELECT g.kod_gruppa, g.gruppa, g.kod_spec, s.spec, "
                                             "(SELECT count(*) FROM fio_student f WHERE f.kod_gruppa = g.kod_gruppa) "
                                             "FROM gruppa g LEFT JOIN spec s ON s.kod_spec = g.kod_spec "
                                             "ORDER BY g.kod_gruppa IS NULL DESC, g.kod_gruppa, g.rowid"));
    int n = 0;
    while (q.next()) {
        // The LEFT JOIN leaves the speciality's name null when its row is gone, and the code is
        // shown instead, as in "speciality 7?". The four texts go into one arg call, so a "%2"
        // inside a name is not taken for a placeholder.
        io.Out(QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(q.value(0).toString(), NameRules::Escaped(q.value(1).toString()),
                        q.value(3).isNull() ? CourseBuild::tr("speciality %1?").arg(q.value(2).toString())
                                            : NameRules::Escaped(q.value(3).toString()),
                        CourseBuild::tr("%n students", nullptr, q.value(4).toInt())));
        ++n;
    }
    io.Err(CourseBuild::tr("%n groups\n", nullptr, n));
    return kExitOk;
}

} // namespace

AdminCommand GroupListCommand()
{
    return {QStringLiteral("group list"), QStringLiteral("group list {DIR | --server CONNINFO}"), CourseBuild::tr("list the groups"),
        CourseBuild::tr("Lists every group (table gruppa), tab-separated: code, name, speciality and the\n"
                        "number of students, groups without students too.\n"
                        "\n"
                        "  --server CONNINFO  in place of DIR: the groups of that server database\n"
                        "\n"
                        "Example: uchebnik-admin group list /srv/course\n"),
        {kServerOption}, {}, {QStringLiteral("DIR")}, RunGroupList, {}, true};
}
