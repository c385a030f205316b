// The progress window's layout, its start moment and its elapsed-time ticks.
#include "dialogs/TfrmStatus.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FormControls.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/TTimer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Hours keep counting past a day: long scans run for longer than that.
std::string formatElapsed(std::uint64_t milliseconds)
{
    const std::uint64_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
        static_cast<unsigned long long>(seconds / 3600),
        static_cast<unsigned long long>(seconds / 60 % 60),
        static_cast<unsigned long long>(seconds % 60));
    return text;
}

} // namespace

TfrmStatus::TfrmStatus(TComponent* owner)
    : TForm(owner)
{
    SetBorderIcons({});
    SetPosition(poScreenCenter);
    Font().SetName("Arial");
    Font().SetHeight(-13);
    SetClientWidth(392);
    SetClientHeight(121);

    lblStatusText = PlaceLabel(*this, "lblStatusText", 8, 8);
    lblStatusText->Font().SetName("Arial");
    lblStatusText->Font().SetHeight(-21);
    lblStatusText->Font().SetStyle({ fsBold });
    lblStatusTextExtra = PlaceLabel(*this, "lblStatusTextExtra", 8, 32);

    barProgress = new TProgressBar(this);
    barProgress->SetName("barProgress");
    barProgress->SetParent(this);
    barProgress->SetBounds(8, 56, 377, 17);

    lblStartTime = PlaceLabel(*this, "lblStartTime", 8, 80, "Start Time:");
    lblStart = PlaceLabel(*this, "lblStart", 96, 80, "00:00:00");
    lblElapsedTime = PlaceLabel(*this, "lblElapsedTime", 8, 96, "Elapsed Time:");
    lblElapsed = PlaceLabel(*this, "lblElapsed", 96, 96, "00:00:00");
    // The values stand clear of the wider caption, whatever the font makes of it.
    const int values = std::max(96,
        std::max(lblStartTime->Left() + lblStartTime->Width(),
            lblElapsedTime->Left() + lblElapsedTime->Width())
            + 6);
    lblStart->SetLeft(values);
    lblElapsed->SetLeft(values);

    tmrUpdate = new TTimer(this);
    tmrUpdate->SetName("tmrUpdate");
    tmrUpdate->SetEnabled(false);
    tmrUpdate->SetInterval(1000);
    tmrUpdate->OnTimer = [this](TObject& sender) { tmrUpdateTimer(sender); };

    FormCreate();
}

void TfrmStatus::FormCreate()
{
    m_start = Now();
    // Elapsed time runs on the millisecond clock, which never jumps, rather than as a difference
    // of wall-clock times, which move when the system clock is set or summer time begins.
    m_startTicks = GetTickCount64();
    lblStart->SetCaption(FormatDateTime("hh:nn:ss", m_start));
}

void TfrmStatus::tmrUpdateTimer(TObject&)
{
    lblElapsed->SetCaption(formatElapsed(GetTickCount64() - m_startTicks));
    // Last: whatever runs in the pump may free this window.
    Application->ProcessMessages();
}
