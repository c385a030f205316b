// Test hooks of the position cache's worker thread, so that tests can stop the worker at a
// chosen node instead of racing it. Not for the program.
#pragma once

#include <cstdint>

namespace treeview::testing {

// The worker stops once it has walked nodes nodes of the next tree it validates and waits there
// until ResumeValidation, or until that tree's validation is interrupted. One pause per call.
void PauseValidationAfter(std::uint32_t nodes);
// Main thread: waits, running the worker's calls into it, until the worker has paused. False
// after timeoutMs.
bool WaitUntilValidationPaused(std::uint32_t timeoutMs = 20000);
// Lets a paused worker go on, and drops a pause that has not been reached.
void ResumeValidation();
// Worker threads started so far in the process, and whether one exists now.
std::uint32_t WorkerThreadsStarted();
bool WorkerThreadExists();

} // namespace treeview::testing
