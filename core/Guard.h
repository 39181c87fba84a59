#pragma once

#include "core/Errors.h"

#include <QObject>
#include <exception>
#include <type_traits>
#include <utility>

// Where a guarded handler's error goes. The application frame installs its default
// error handler here when it is made; below the frame nothing knows about boxes.
struct GuardHooks {
    using Report = void (*)(const std::exception&);
    using Ending = bool (*)();
    static inline Report report = nullptr;
    static inline Ending ending = nullptr;
};

// Runs an event handler so that no error leaves it into Qt: our errors go to the
// default error handler, the immediate end unwinds silently. Once the program is
// ending no handler runs at all.
template <class F>
void Guard(F&& handler) noexcept
{
    if (GuardHooks::ending && GuardHooks::ending())
        return;
    try {
        std::forward<F>(handler)();
    } catch (const EImmediateEnd&) {
    } catch (const std::exception& e) {
        if (GuardHooks::report)
            GuardHooks::report(e);
    } catch (...) {
        if (GuardHooks::report)
            GuardHooks::report(Exception(QStringLiteral("Unknown error")));
    }
}

// Connects a signal to a handler that runs inside the guard; the handler may take the
// signal's arguments or none.
// A template of its own, so that both calls depend on its parameters: clang does not
// discard a branch whose call would be checked at once (handler() inside On's lambda).
template <class F, class... Args>
void CallWithOrWithout(const F& handler, Args&... args)
{
    if constexpr (std::is_invocable_v<const F&, Args&...>)
        handler(args...);
    else
        handler();
}

template <class Sender, class Signal, class F>
QMetaObject::Connection On(Sender* sender, Signal signal, QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) {
        Guard([&] { CallWithOrWithout(handler, args...); });
    });
}
