#pragma once

#include <libpq-fe.h>

// The PostgreSQL client library, opened when a store on a server is first used: a
// workstation store never loads it (nor the TLS, Kerberos and LDAP libraries it brings).
// The types come from its header; the functions from the library found at run time.
namespace pq {
struct Api {
    decltype(&::PQconninfoParse) conninfoParse;
    decltype(&::PQconninfoFree) conninfoFree;
    decltype(&::PQfreemem) freemem;
    decltype(&::PQstatus) status;
    decltype(&::PQsocket) socket;
    decltype(&::PQconsumeInput) consumeInput;
    decltype(&::PQbackendPID) backendPID;
    decltype(&::PQconnectStart) connectStart;
    decltype(&::PQconnectPoll) connectPoll;
    decltype(&::PQfinish) finish;
    decltype(&::PQsendQuery) sendQuery;
    decltype(&::PQisBusy) isBusy;
    decltype(&::PQgetResult) getResult;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQclear) clear;
    decltype(&::PQsendQueryParams) sendQueryParams;
    decltype(&::PQnfields) nfields;
    decltype(&::PQfname) fname;
    decltype(&::PQftype) ftype;
    decltype(&::PQgetisnull) getisnull;
    decltype(&::PQgetlength) getlength;
    decltype(&::PQresultErrorMessage) resultErrorMessage;
    decltype(&::PQresultErrorField) resultErrorField;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQunescapeBytea) unescapeBytea;
    decltype(&::PQenterPipelineMode) enterPipelineMode;
    decltype(&::PQexitPipelineMode) exitPipelineMode;
    decltype(&::PQpipelineSync) pipelineSync;
};
// The library's functions; raises EDatabaseError saying which package to install when the
// library (or one of these functions) is missing. Loaded once per process.
const Api& Lib();
} // namespace pq
