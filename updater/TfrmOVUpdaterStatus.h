// The updater's status window: three lines, a bar and Cancel. It reads the worker's progress
// on its own timer, so the worker never waits for it.
#pragma once

#include "TOVUpdaterDownloadThread.h"
#include "platform/TForm.h"

class TButton;
class TLabel;
class TProgressBar;
class TTimer;

// Shown non-modally by the updater component for the life of one run; Thread is the worker it
// follows and cancels (not owned). Main thread only.
class TfrmOVUpdaterStatus : public TForm {
public:
    explicit TfrmOVUpdaterStatus(TComponent* owner);

    TLabel* lblStatus = nullptr;
    TLabel* lblFile = nullptr;
    TLabel* lblProgress = nullptr;
    TProgressBar* barProgress = nullptr;
    TButton* btnCancel = nullptr;
    TTimer* tmrProgress = nullptr;
    TOVUpdaterDownloadThread* Thread = nullptr;

    // Shows the worker's present progress.
    void UpdateStatusForm();
    void btnCancelClick(TObject& Sender);

private:
    bool m_terminating = false;
};

// A 64-bit position scaled into the bar's int range, keeping its proportion to max.
int BarValue(std::int64_t value, std::int64_t max);
