#include "core/EventWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <vector>

namespace {
int depth = 0;
std::vector<std::function<void()>>& deferred()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

EventWait::EventWait()
{
    ++depth;
}

namespace {
void runDeferred()
{
    if (depth > 0)
        return; // a new wait began; its end runs them
    std::vector<std::function<void()>> now;
    now.swap(deferred());
    for (auto& f : now)
        f();
}
} // namespace

EventWait::~EventWait()
{
    if (--depth > 0 || deferred().empty())
        return;
    // As a queued window message would: after the handler that waited has returned.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &runDeferred, Qt::QueuedConnection);
    else
        runDeferred();
}

bool EventWait::Active()
{
    return depth > 0;
}

void EventWait::Defer(std::function<void()> f)
{
    deferred().push_back(std::move(f));
}
