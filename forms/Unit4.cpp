/*
 * Lists the journal rows of the student who is current in Form2's query, in a grid and a navigator
 * that share DataSource1 over Query1. The constructor binds the controls while the query is still
 * closed; FormActivate then writes the statement, opens it and takes the name for the caption from
 * the result. Form2 and its Query1 must therefore exist before this window is activated.
 */
#include "forms/Unit4.h"

#include "frame/Align.h"
#include "frame/Controls.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Variant.h"
#include "forms/Unit2.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

TForm4* Form4 = nullptr;

TForm4::TForm4()
{
    Form4 = this;
    SetCaption(QStringLiteral("          Студент  -    "));
    SetDesignedSize(708, 390);
    SetDesignedPlace(262, 172);
    SetDesktopCenter(true);
    QWidget* c = Client();

    // Not live: the rows are read-only. Its statement is built at each activation.
    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Query1);

    DBGrid1 = new TDBGrid(c);
    DBGrid1->resize(700, 331);
    DBGrid1->SetTitleFont(DesignFont(11));
    DBGrid1->AddColumn(QStringLiteral("Disziplina"), QStringLiteral("Дисциплина"), 150);
    DBGrid1->AddColumn(QStringLiteral("Tema"), QStringLiteral("Тема"), 200);
    DBGrid1->AddColumn(QStringLiteral("Wid_dejat"), QStringLiteral("Вид занятий"), 150);
    DBGrid1->AddColumn(QStringLiteral("Data"), QStringLiteral("Дата "));
    DBGrid1->AddColumn(QStringLiteral("Otmetka"), QStringLiteral("Оценка"));
    DBGrid1->SetDataSource(DataSource1);

    DBNavigator1 = new TDBNavigator(c);
    DBNavigator1->resize(700, 25);
    DBNavigator1->SetVisibleButtons(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    DBNavigator1->SetDataSource(DataSource1);

    SetAlign(DBNavigator1, TAlign::alBottom);
    SetAlign(DBGrid1, TAlign::alClient);

    OnActivate = [this] { FormActivate(this); };
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}

void TForm4::FormActivate(QObject*)
{
    // The lines of the previous activation are still there; without this the new statement would
    // be appended to them.
    Query1->SQL->Clear();
    Query1->SQL->Add(QStringLiteral(
        "select * from fio_student.db f, jurnal.db j, wid.db w, urok.db u, Disciplina.DB d,tema.db t "));
    // Inner joins: a journal row leads to its lesson, and the lesson to its discipline, topic and
    // kind. A row that lacks one of these partners drops out of the list.
    Query1->SQL->Add(QStringLiteral(
        "where (f.kod_student=j.kod_student)and(j.nn_uroka=u.n_uroka)and(u.kod_disz=d.kod_disz)and(t.kod_tema=u.kod_tema)"));
    // VarToInt makes the key a plain number, so it needs no quoting.
    Query1->SQL->Add(QStringLiteral("and(j.kod_student=")
                     + QString::number(VarToInt(Form2->Query1->FieldValues(QStringLiteral("kod_student"))))
                     + QStringLiteral(")"));
    Query1->SQL->Add(QStringLiteral("and(u.wid=w.wid)"));
    Query1->SQL->Add(QStringLiteral(" order by disziplina,tema,wid,data "));
    Query1->Open();
    const QVariant fio = Query1->FieldValues(QStringLiteral("fio"));
    // A null name leaves the caption as it stands.
    if (!VarIsNull(fio))
        SetCaption(QStringLiteral("    Студент  -    ") + VarToStr(fio));
}
