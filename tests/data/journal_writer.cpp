// Driver for the concurrency test: one workstation writing journal rows through the data
// layer, as the course and test windows do. Usage: journal_writer KOD_STUDENT ROWS [PASSWORD]
// (the alias file from UCHEBNIK_ALIASES). With a password it signs in first, as on a
// classroom server, where grade rows come from the server's grading and the workstation
// writes visit rows only. Prints the number of failed inserts; exit 0 when there were none.
#include "core/Errors.h"
#include "data/Query.h"
#include "data/DateText.h"
#include "data/Passwords.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: journal_writer KOD_STUDENT ROWS [PASSWORD]\n");
        return 2;
    }
    const int student = QByteArray(argv[1]).toInt();
    const int rows = QByteArray(argv[2]).toInt();
    const bool visitsOnly = argc == 4;
    int errors = 0;
    TQuery q;
    if (visitsOnly) {
        try {
            q.SQL->Add(QStringLiteral("select f.kod_student from fio_student f where f.pas=:pas"));
            q.SetParam(QStringLiteral("pas"), PasswordHasher::ForStore(db::Connection(QStringLiteral("ZUR_MELA"))).Hash(QString::fromLocal8Bit(argv[3])));
            q.Open();
            q.Close();
        } catch (const Exception& e) {
            std::fprintf(stderr, "sign-in: %s\n", qPrintable(e.Message()));
            return 1;
        }
    }
    for (int i = 0; i < rows; ++i) {
        q.SQL->Clear();
        // A visit row and a grade row in turn, the statements of the two windows.
        if (i % 2 == 0 || visitsOnly) {
            q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,nn_uroka) "));
            q.SQL->Add(QStringLiteral(" values (") + QString::number(student) + QStringLiteral(",'")
                       + DateText(QDate::currentDate()) + QStringLiteral("'"));
            q.SQL->Add(QStringLiteral(",") + QString::number(i) + QStringLiteral(")"));
        } else {
            q.SQL->Add(QStringLiteral("Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) "));
            q.SQL->Add(QStringLiteral(" values (") + QString::number(student) + QStringLiteral(",'")
                       + DateText(QDate::currentDate()) + QStringLiteral("'"));
            q.SQL->Add(QStringLiteral(",") + QString::number(i % 5 + 1) + QStringLiteral(",") + QString::number(i)
                       + QStringLiteral(")"));
        }
        try {
            q.ExecSQL();
        } catch (const Exception& e) {
            if (++errors <= 3)
                std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        }
    }
    db::CloseAll();
    std::printf("%d\n", errors);
    return errors == 0 ? 0 : 1;
}
