// Running the GUI in tests: an offscreen start with a pinned font (and the system's fonts for the
// tests that measure them), waiting on a condition while the message loop runs, and painting a
// control into a bitmap to read its pixels.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TControl.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Starts the application's GUI once per process: Qt's offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), the Fusion style, and DejaVu Sans for every font, so that
// text measures the same on every machine. The GUI is taken down after the last test.
void StartGuiForTests();
// Takes the GUI down early (benchmarks call it before they return).
void StopGuiForTests();
// Adds the font file to the fonts the toolkit may take characters from that the pinned font
// lacks; canvases make their fonts again. False when the file is no font.
bool AddFallbackFontForTests(const std::string& file);

// While it lives, fonts resolve by their names through the system's font configuration, as the
// program's do, instead of to the pinned family; controls made meanwhile keep what they got.
class SystemFontsForTests {
public:
    SystemFontsForTests();
    SystemFontsForTests(const SystemFontsForTests&) = delete;
    SystemFontsForTests& operator=(const SystemFontsForTests&) = delete;
    ~SystemFontsForTests();
};
// The family the toolkit draws the font with: the one named, or the one that stands in for it.
std::string NativeFontFamily(const TFont& font);

// Runs the message loop until condition holds; false when it still does not after timeoutMs of
// real time (a bound for a broken test, not a delay: nothing waits once the condition holds).
bool WaitWhilePumping(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the application's own message loop (Application->Run, which sleeps until the toolkit
// wakes it) and ends it once condition holds when the loop falls idle. False when condition
// still did not hold after timeoutMs of real time, and a watchdog had to end the loop. Unlike
// WaitWhilePumping, nothing else wakes the loop: a timer that does not arm its own wake-up is
// never seen.
bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Handles every message waiting, then runs the idle handling once as the loop does when nothing
// is left (action updates, then OnIdle), without waiting for input afterwards.
void RunIdle();

// Paints the control as it shows (frame, scroll bars and children) into a bitmap of its size.
TBitmap RenderControl(TWinControl& control);
// The control's pixels as its window shows them now: what its paints left there, moved by its
// scrolls. Paint what is pending first.
TBitmap ShownControl(TWinControl& control);
// Paints all of the control in its window at once (frame, scroll bars, client), as a window
// shown for the first time is: what ShownControl read before must not change.
void RepaintWholeControl(TWinControl& control);
// How many pixels of two pictures differ; -1 when their sizes do.
int DifferingPixels(TBitmap& a, TBitmap& b);
// How many lines of text canvases have blended straight into pixels so far (the painter drew
// the others), so that tests of that path see it taken.
std::uint64_t TextsBlendedStraight();

// A dark pixel, as text and lines are drawn on the light face and window colours.
bool InkPixel(TColor c);
// How many dark pixels lie in r of shot.
int InkIn(TBitmap& shot, const TRect& r);

// Puts the application back as a test found it: not terminated, no idle or exception handler,
// nothing left waiting in the message loop.
void ResetApplicationForTests();

// A fixture for tests that need windows.
class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartGuiForTests(); }
    void TearDown() override { ResetApplicationForTests(); }
};
