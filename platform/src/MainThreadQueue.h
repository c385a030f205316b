// Private to the layer: how the GUI part learns that a worker is waiting for the main thread.
#pragma once

// Installs the function called (on the worker's thread) whenever a call is queued for the main
// thread or WakeMainThread runs, so that an idle message loop wakes up and serves it.
// nullptr removes it.
void SetMainThreadWakeUp(void (*wake)());
