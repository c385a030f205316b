// The status window's layout, its polling of the worker and its Cancel.
#include "TfrmOVUpdaterStatus.h"

#include "platform/FormControls.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/TTimer.h"

#include <climits>

int BarValue(std::int64_t value, std::int64_t max)
{
    // Values pass unchanged while max fits in an int. Above that they are scaled: with max 2^32,
    // the value 2^31 maps to about INT_MAX/2 and max itself to INT_MAX.
    if (max <= INT_MAX)
        return int(value);
    return int(double(value) / double(max) * double(INT_MAX));
}

TfrmOVUpdaterStatus::TfrmOVUpdaterStatus(TComponent* owner)
    : TForm(owner)
{
    SetCaption("Status");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetName("Arial");
    Font().SetHeight(-11);
    SetClientWidth(251);
    SetClientHeight(119);
    lblStatus = PlaceLabel(*this, "lblStatus", 8, 8);
    lblFile = PlaceLabel(*this, "lblFile", 8, 24);
    lblProgress = PlaceLabel(*this, "lblProgress", 8, 40);
    barProgress = new TProgressBar(this);
    barProgress->SetName("barProgress");
    barProgress->SetParent(this);
    barProgress->SetBounds(8, 64, 233, 17);
    btnCancel = PlaceButton(*this, "btnCancel", 88, 88, 75, 25, "Cancel");
    btnCancel->OnClick = [this](TObject& sender) { btnCancelClick(sender); };
    // Twenty looks a second are as smooth as the eye asks and cost the worker nothing.
    tmrProgress = new TTimer(this);
    tmrProgress->SetName("tmrProgress");
    tmrProgress->SetInterval(50);
    tmrProgress->OnTimer = [this](TObject&) { UpdateStatusForm(); };
}

void TfrmOVUpdaterStatus::UpdateStatusForm()
{
    // With no worker attached the window is left as it is. The progress is copied once, so the
    // lines and the bar all come from one state.
    if (!Thread)
        return;
    const TUpdaterProgress p = Thread->Progress();
    lblStatus->SetCaption(p.StatusText);
    lblFile->SetCaption(p.FileText);
    // After Cancel the line keeps "Terminating..." instead of the worker's text.
    if (!m_terminating)
        lblProgress->SetCaption(p.ProgressText);
    barProgress->SetMin(0);
    barProgress->SetMax(BarValue(p.ProgressMax, p.ProgressMax));
    barProgress->SetPosition(BarValue(p.ProgressPos, p.ProgressMax));
}

void TfrmOVUpdaterStatus::btnCancelClick(TObject&)
{
    // The flag is set first so the next tick leaves "Terminating..." in place. The button is
    // disabled, so Cancel is asked only once.
    m_terminating = true;
    lblProgress->SetCaption("Terminating...");
    btnCancel->SetEnabled(false);
    if (Thread)
        Thread->Cancel();
}
