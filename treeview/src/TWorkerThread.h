// The one worker thread of the process that builds the position caches of big trees. Private to
// the tree control: the caches reach it through the functions below, on their owner's thread.
#pragma once

#include "platform/TThread.h"

#include <atomic>
#include <cstdint>

namespace treeview {

class PositionCache;

// Every tree's cache holds a reference to the worker from its construction to its destruction;
// the worker ends with the last tree (the next tree to need one starts it again).
void AddThreadReference() noexcept;
// Takes cache off the queue, waiting for the worker to let go of it, and drops its reference.
void ReleaseThreadReference(PositionCache& cache);
// Queues cache for validation, starting the worker on first use, and wakes the worker.
void AddTree(PositionCache& cache);
// Takes cache off the queue and waits, running the worker's calls into this thread, until the
// worker no longer has it as its current one. Does nothing when there is no worker.
void RemoveTree(PositionCache& cache);
// Tells a test pause of the worker that a tree was asked to stop.
void NotifyValidationStop();
// The test pause (ValidationTesting.h): whether one is armed, and the worker's call after each
// node it walks, which waits there once walked reaches the armed count until the pause is
// lifted or stop is raised.
bool ValidationPauseArmed() noexcept;
void ValidationProbe(const std::atomic<bool>& stop, std::uint32_t walked);
// Ends and frees the worker, if there is one; caches still queued are taken off.
void FreeWorkerThread();

} // namespace treeview
