#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Waits for a condition with the event loop running freely. QTest::qWaitFor sleeps
// between its rounds, which starves the page engine's tasks on the main thread (a page
// then takes seconds instead of a tenth of one).
template <class Pred>
[[nodiscard]] bool WaitUntil(Pred pred, int timeoutMs = 5000)
{
    if (pred())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    bool met = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (pred()) {
            met = true;
            loop.quit();
        } else if (clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    tick.start(5);
    loop.exec();
    return met;
}

inline void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
