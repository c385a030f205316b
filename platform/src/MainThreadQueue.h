// Private to the layer: how the GUI part learns that a worker is waiting for the main thread,
// and how an event posted from a worker is handed over to it.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define OV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OV_THREAD_SANITIZER 1
#endif
#endif

#ifdef OV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// Installs the function called (on the worker's thread) whenever a call is queued for the main
// thread or WakeMainThread runs, so that an idle message loop wakes up and serves it.
// nullptr removes it.
void SetMainThreadWakeUp(void (*wake)());

// Qt's event queue is ordered by a lock inside Qt, which ThreadSanitizer does not see, so an
// event posted from another thread is handed over by hand: HandOffEvent on the posting thread
// once the event is built and before it is posted, TakeOverEvent on the main thread before
// anything reads it. Everything the poster did before the hand-off then happens before the
// event's delivery. Both do nothing outside ThreadSanitizer builds.
inline void HandOffEvent([[maybe_unused]] const void* event)
{
#ifdef OV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(event));
#endif
}

inline void TakeOverEvent([[maybe_unused]] const void* event)
{
#ifdef OV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(event));
#endif
}
