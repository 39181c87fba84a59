#pragma once

#include <functional>

// Marks a wait in a local event loop (the media device's Open and Close wait so). Events
// that would run a window's handlers meanwhile (activation, resizing) are held and run
// after the outermost wait has ended and the handler that waited has returned, as queued
// window messages would; so no handler runs inside another one.
class EventWait {
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    static bool Active();
    // Holds `f` until then.
    static void Defer(std::function<void()> f);
};
