/*
 * Loads the PostgreSQL client library at run time and fills a table of function pointers into it.
 * Callers go through Lib(), where the first call does the loading and later ones reuse its
 * outcome. That outcome stays in static state: either a fully filled table, or the loader's
 * message, which goes into the exception.
 */
#include "data/Libpq.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace pq {

namespace {

// The soname the driver plug-in is linked against: both use one copy of the library.
const char* const kLibrary = "libpq.so.5";

// Set only after the last pointer is resolved, so a partly filled table is never handed out.
std::atomic<bool> loaded{false};

// F is deduced from the field of Api passed in. dlsym checks no types, so the signature declared
// there has to match the library's.
template <typename F>
bool Resolve(void* handle, const char* name, F& into)
{
    into = reinterpret_cast<F>(::dlsym(handle, name));
    return into != nullptr;
}

} // namespace

const Api& Lib()
{
    static Api api{};
    static QString failure;
    static std::once_flag once;
    // Threads that arrive during the load wait here until it ends. A failed load returns normally,
    // so the once flag counts it as done: it is not tried again in this process, and later calls
    // raise the same message.
    std::call_once(once, [] {
        // Never closed: the driver plug-in keeps using the same library.
        void* h = ::dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
        if (!h) {
            failure = QString::fromLocal8Bit(::dlerror());
            return;
        }
        // The chain stops at the first symbol not found, so dlerror() below describes that one.
        bool ok = Resolve(h, "PQconninfoParse", api.conninfoParse) && Resolve(h, "PQconninfoFree", api.conninfoFree)
            && Resolve(h, "PQfreemem", api.freemem) && Resolve(h, "PQstatus", api.status)
            && Resolve(h, "PQsocket", api.socket) && Resolve(h, "PQconsumeInput", api.consumeInput)
            && Resolve(h, "PQbackendPID", api.backendPID) && Resolve(h, "PQconnectStart", api.connectStart)
            && Resolve(h, "PQconnectPoll", api.connectPoll) && Resolve(h, "PQfinish", api.finish)
            && Resolve(h, "PQsendQuery", api.sendQuery) && Resolve(h, "PQisBusy", api.isBusy)
            && Resolve(h, "PQgetResult", api.getResult) && Resolve(h, "PQresultStatus", api.resultStatus)
            && Resolve(h, "PQntuples", api.ntuples) && Resolve(h, "PQgetvalue", api.getvalue)
            && Resolve(h, "PQclear", api.clear) && Resolve(h, "PQsendQueryParams", api.sendQueryParams)
            && Resolve(h, "PQnfields", api.nfields) && Resolve(h, "PQfname", api.fname)
            && Resolve(h, "PQftype", api.ftype) && Resolve(h, "PQgetisnull", api.getisnull)
            && Resolve(h, "PQgetlength", api.getlength) && Resolve(h, "PQresultErrorMessage", api.resultErrorMessage)
            && Resolve(h, "PQresultErrorField", api.resultErrorField) && Resolve(h, "PQerrorMessage", api.errorMessage)
            && Resolve(h, "PQunescapeBytea", api.unescapeBytea)
            && Resolve(h, "PQenterPipelineMode", api.enterPipelineMode)
            && Resolve(h, "PQexitPipelineMode", api.exitPipelineMode) && Resolve(h, "PQpipelineSync", api.pipelineSync);
        if (!ok)
            failure = QString::fromLocal8Bit(::dlerror());
        else
            loaded = true;
    });
    if (!loaded)
        throw EDatabaseError(QCoreApplication::translate("Session",
                                                         "The course is on a server, but the PostgreSQL client library "
                                                         "%1 cannot be loaded. Install the package libpq5 (and "
                                                         "libqt6sql6-psql)")
                                 .arg(QLatin1String(kLibrary))
                             + QLatin1Char('\n') + failure);
    return api;
}

} // namespace pq
