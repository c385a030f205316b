// The progress window: title line, second line, progress bar, start time, and the elapsed time
// that a one-second timer keeps up to date. TOVStatusDialog fills it in and shows it.
#pragma once

#include "platform/DateTime.h"
#include "platform/TForm.h"

#include <cstdint>

class TLabel;
class TProgressBar;
class TTimer;

// Takes its start moment when it is made. The elapsed time shows total hours, minutes and
// seconds ("25:00:03" after a day and an hour); its timer starts disabled. Owns its controls.
// Main thread only.
class TfrmStatus : public TForm {
public:
    explicit TfrmStatus(TComponent* owner);

    TLabel* lblStatusText = nullptr;
    TLabel* lblStatusTextExtra = nullptr;
    TProgressBar* barProgress = nullptr;
    TLabel* lblStartTime = nullptr;
    TLabel* lblStart = nullptr;
    TLabel* lblElapsedTime = nullptr;
    TLabel* lblElapsed = nullptr;
    TTimer* tmrUpdate = nullptr;

private:
    void FormCreate();
    void tmrUpdateTimer(TObject& sender);

    TDateTime m_start = 0;
    std::uint64_t m_startTicks = 0;
};
