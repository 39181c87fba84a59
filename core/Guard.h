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
template <class Sender, class Signal, class F>
QMetaObject::Connection On(Sender* sender, Signal signal, QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) {
        Guard([&] {
            if constexpr (std::is_invocable_v<F, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    });
}
