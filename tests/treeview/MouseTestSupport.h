// Fixtures of the mouse, incremental search and scrolling tests: a tree that opens its mouse and
// scrolling steps to the tests, a host whose timers run on the fake clock, and mouse messages.
#pragma once

#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace treetest {

// A recording host whose timers fire, as the window's do, once the layer's clock has passed
// them and FireDueTimers is called (the window's timers never run faster than every 10 ms).
class TimerHost : public RecordingHost {
public:
    std::map<int, std::uint64_t> Started;

    bool StartTimer(int id, unsigned milliseconds) override
    {
        Started[id] = GetTickCount64();
        return RecordingHost::StartTimer(id, milliseconds);
    }

    // Fires each timer that is due, once, earliest first; the number that fired.
    int FireDueTimers(TBaseTree& tree)
    {
        const std::uint64_t now = GetTickCount64();
        std::vector<std::pair<std::uint64_t, int>> due;
        for (auto [id, interval] : Timers) {
            std::uint64_t at = Started[id] + std::max(interval, 10u);
            if (at <= now)
                due.push_back({ at, id });
        }
        std::sort(due.begin(), due.end());
        int fired = 0;
        for (auto [at, id] : due) {
            if (!Timers.count(id))
                continue;
            Started[id] = now;
            tree.HandleTimer(id);
            ++fired;
        }
        return fired;
    }
};

inline TMessage MouseMessage(UINT msg, int x, int y, TShiftState shift = {})
{
    return { msg, ShiftStateToKeys(shift), PointToLParam({ x, y }), 0 };
}

// A tree with text widths (Width) and, when Images is not empty, state and normal images of
// that size wherever OnGetImageIndex gives one; its mouse and scrolling steps are open.
class MouseTree : public WidthTree {
public:
    using TBaseTree::AdjustPanningCursor;
    using TBaseTree::CanAutoScroll;
    using TBaseTree::DetermineScrollDirections;
    using TBaseTree::DoAutoScroll;
    using TBaseTree::DoSetOffsetXY;
    using TBaseTree::DoTimerScroll;
    using TBaseTree::HasPopupMenu;
    using TBaseTree::StartWheelPanning;
    using TBaseTree::StopWheelPanning;
    using TBaseTree::WMLButtonDblClk;
    using TBaseTree::WMLButtonDown;
    using TBaseTree::WMLButtonUp;
    using TBaseTree::WMMButtonDown;
    using TBaseTree::WMMButtonUp;
    using TBaseTree::WMMouseMove;
    using TBaseTree::WMRButtonDown;
    using TBaseTree::WMRButtonUp;
    using TBaseTree::WMSetCursor;
    using WidthTree::WidthTree;

    TSize Images {};

    void Press(int x, int y, TShiftState shift = {})
    {
        TMessage m = MouseMessage(WM_LBUTTONDOWN, x, y, shift);
        WMLButtonDown(m);
    }
    void Release(int x, int y, TShiftState shift = {})
    {
        TMessage m = MouseMessage(WM_LBUTTONUP, x, y, shift);
        WMLButtonUp(m);
    }
    void ClickAt(int x, int y, TShiftState shift = {})
    {
        Press(x, y, shift);
        Release(x, y, shift);
    }
    // Down, up, double click, up: the order the mouse produces.
    void DoubleClickAt(int x, int y)
    {
        ClickAt(x, y);
        TMessage m = MouseMessage(WM_LBUTTONDBLCLK, x, y);
        WMLButtonDblClk(m);
        Release(x, y);
    }
    void RightClickAt(int x, int y, TShiftState shift = {})
    {
        TMessage m = MouseMessage(WM_RBUTTONDOWN, x, y, shift);
        WMRButtonDown(m);
        m.Msg = WM_RBUTTONUP;
        WMRButtonUp(m);
    }
    void MiddleDown(int x, int y)
    {
        TMessage m = MouseMessage(WM_MBUTTONDOWN, x, y);
        WMMButtonDown(m);
    }
    void MiddleUp(int x, int y)
    {
        TMessage m = MouseMessage(WM_MBUTTONUP, x, y);
        WMMButtonUp(m);
    }
    void MoveMouse(int x, int y, TShiftState shift = {})
    {
        TMessage m = MouseMessage(WM_MOUSEMOVE, x, y, shift);
        WMMouseMove(m);
    }

protected:
    TSize ImageListSize(TTreeImageKind) const override { return Images; }
};

} // namespace treetest
