#pragma once

#include <QString>

// On a classroom server a visit row goes through the visit function, which writes it only
// for the student the session's sign-in found, once per key the client makes for the
// opening. The statement the course window builds stays as it is; its server form
// "insert into jurnal (kod_student, data, nn_uroka) values (a, b, c)" becomes
// "select uchebnik_visit(:uc_visit_key, a, b, c)".
namespace db {

inline constexpr const char* VisitKeyParameter = "uc_visit_key";

// The routed statement, or an empty text when `serverSql` is no visit row.
QString RouteVisit(const QString& serverSql);

} // namespace db
