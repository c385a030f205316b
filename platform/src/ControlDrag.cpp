// The control drag: one at a time, from BeginDrag to the drop or the cancel. The source keeps
// the mouse, so its moves, its release and Escape (at any control) come here first, through
// TControl::Perform, whatever lies under the pointer.
//
//   BeginDrag -> pending (threshold) -> started: DoStartDrag (OnStartDrag), then per move:
//     FindDragTarget -> CM_DRAG leave (old) / enter (new) / move -> cursor DragCursor or crNoDrop
//   release over an accepting target -> CM_DRAG drop -> DoEndDrag(target)
//   release elsewhere, Escape, cancel mode -> CM_DRAG leave -> DragCanceled, DoEndDrag(nullptr)
//   release while pending -> the drag ends without a word and the control gets the release
#include "ControlDrag.h"

#include "WindowData.h"
#include "platform/TScreen.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

// The drag calls the controls' protected drag hooks.
struct ControlDragAccess {
    // Each forwarder only reaches a protected TControl hook; the drag code below never calls the
    // hooks directly.
    static void StartDrag(TControl& c, std::unique_ptr<TDragObject>& o) { c.DoStartDrag(o); }
    static void EndDrag(TControl& c, TObject* target, int x, int y) { c.DoEndDrag(target, x, y); }
    static void Canceled(TControl& c) { c.DragCanceled(); }
    static void Over(TControl& c, TObject* s, int x, int y, TDragState state, bool& accept)
    {
        c.DragOver(s, x, y, state, accept);
    }
    static void Drop(TControl& c, TObject* s, int x, int y) { c.DragDrop(s, x, y); }
};

namespace {

// Holds one drag's state from BeginDrag until finish or ControlDragForget drops it.
struct DragSession {
    TControl* Source = nullptr;
    std::unique_ptr<TDragObject> Object;
    TControl* Target = nullptr;
    // Start is the screen position at BeginDrag, which moves are measured against until the drag
    // starts.
    TPoint Start;
    // Pos is the last pointer position in screen coordinates; each target converts it to its own.
    TPoint Pos;
    int Threshold = 0;
    bool Started = false;
    // Accepted is the current target's answer to its last enter or move; only an accepting target
    // gets the drop.
    bool Accepted = false;
    // SavedCursor is taken once, at the first cursor change, so finish restores the cursor from
    // before the drag rather than a drag cursor.
    bool CursorShown = false;
    TCursor SavedCursor = crDefault;
};

// The one running drag, or null. The helpers compare its address with the session they were given,
// to learn whether a handler ended the drag meanwhile.
std::unique_ptr<DragSession> g_drag;

std::uint32_t keyState()
{
    std::uint32_t keys = 0;
    // A negative GetKeyState value means the key is down.
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

LRESULT sendDrag(DragSession& drag, TControl* target, TDragMessage what)
{
    TDragRec rec { drag.Pos, drag.Object.get(), target, keyState() };
    // The result is the target's answer; for enter and move, nonzero means it accepts.
    return target->Perform(CM_DRAG, what, reinterpret_cast<LPARAM>(&rec));
}

// What the events name as the source: the dragged control, or the owner's own drag object.
TObject* sourceOf(TDragObject* object)
{
    if (auto* control = dynamic_cast<TDragControlObject*>(object))
        return control->Control();
    return object;
}

void showCursor(DragSession& drag)
{
    // Without a Screen the cursor is left alone, but the drag goes on.
    if (!Screen)
        return;
    if (!drag.CursorShown) {
        drag.SavedCursor = Screen->Cursor();
        drag.CursorShown = true;
    }
    Screen->SetCursor(drag.Accepted ? drag.Source->DragCursor() : crNoDrop);
}

void moveTo(DragSession& drag, TPoint screenPos)
{
    drag.Pos = screenPos;
    TControl* target = FindDragTarget(screenPos);
    // A handler may end the drag (EndDrag, a destroyed source); nothing more happens then.
    if (target != drag.Target) {
        if (TControl* old = drag.Target) {
            drag.Target = nullptr;
            drag.Accepted = false;
            sendDrag(drag, old, dmDragLeave);
            if (g_drag.get() != &drag)
                return;
        }
        drag.Target = target;
        if (target)
            drag.Accepted = sendDrag(drag, target, dmDragEnter) != 0;
    } else if (target) {
        drag.Accepted = sendDrag(drag, target, dmDragMove) != 0;
    }
    if (g_drag.get() == &drag)
        showCursor(drag);
}

void start(DragSession& drag)
{
    // Started is set before OnStartDrag, so the handler sees DragStarted() as true, and an EndDrag
    // from it ends a started drag.
    drag.Started = true;
    std::unique_ptr<TDragObject> object;
    ControlDragAccess::StartDrag(*drag.Source, object);
    if (g_drag.get() != &drag)
        return;
    // Without an object from OnStartDrag, the source itself is dragged through a
    // TDragControlObject. The first moveTo then finds the target under the current point.
    drag.Object = object ? std::move(object) : std::make_unique<TDragControlObject>(*drag.Source);
    moveTo(drag, drag.Pos);
}

void releaseCapture(TControl* source)
{
    if (auto* window = dynamic_cast<TWinControl*>(source); window && window->MouseCapture())
        window->SetMouseCapture(false);
}

// Ends the drag: a drop on an accepting target, or a cancel.
void finish(bool drop)
{
    // The session leaves g_drag first, so EndDrag, CancelDrag or BeginDrag called from the
    // handlers below meet no running drag. A drag that never started only gets its cursor and
    // capture back, with no events.
    std::unique_ptr<DragSession> drag = std::move(g_drag);
    if (!drag)
        return;
    if (drag->CursorShown && Screen)
        Screen->SetCursor(drag->SavedCursor);
    releaseCapture(drag->Source);
    if (!drag->Started)
        return;
    TControl* target = drag->Target;
    // A drop needs all three: a drop request, a target, and that target's acceptance. Otherwise
    // the target hears leave and the source gets DragCanceled.
    const bool dropped = drop && target && drag->Accepted;
    TPoint at = drag->Pos;
    if (dropped) {
        sendDrag(*drag, target, dmDragDrop);
        // OnEndDrag gets target client coordinates after a drop, and the screen position
        // otherwise.
        at = target->ScreenToClient(drag->Pos);
    } else if (target) {
        sendDrag(*drag, target, dmDragLeave);
    }
    if (!drag->Source)
        return;
    if (!dropped)
        ControlDragAccess::Canceled(*drag->Source);
    if (drag->Source)
        ControlDragAccess::EndDrag(*drag->Source, dropped ? target : nullptr, at.X, at.Y);
}

bool isButtonUp(UINT msg)
{
    return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

} // namespace

// ---- the drag as the controls see it

bool ControlDragTakes(TControl& receiver, TMessage& m)
{
    if (!g_drag)
        return false;
    DragSession& drag = *g_drag;
    // Escape ends the drag whichever control receives it, and the key is swallowed.
    if ((m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) && m.WParam == VK_ESCAPE) {
        finish(false);
        return true;
    }
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) {
        // Shift and Ctrl change what a drop would do: the target is asked again.
        if ((m.WParam == VK_SHIFT || m.WParam == VK_CONTROL) && drag.Started)
            moveTo(drag, drag.Pos);
        return false;
    }
    // Mouse messages and cancel mode count only at the source, which holds the mouse.
    if (&receiver != drag.Source)
        return false;
    if (m.Msg == WM_CANCELMODE) {
        // The control still sees WM_CANCELMODE after the drag is cancelled.
        finish(false);
        return false;
    }
    if (m.Msg == WM_MOUSEMOVE) {
        const TPoint p = receiver.ClientToScreen(PointFromLParam(m.LParam));
        if (!drag.Started) {
            drag.Pos = p;
            // The threshold must be exceeded on either axis. With 4 and a start at (100, 100), a
            // move to (104, 100) stays pending and one to (105, 100) starts the drag.
            if (std::abs(p.X - drag.Start.X) > drag.Threshold
                || std::abs(p.Y - drag.Start.Y) > drag.Threshold)
                start(drag);
        } else {
            moveTo(drag, p);
        }
        return true;
    }
    if (isButtonUp(m.Msg)) {
        const bool started = drag.Started;
        drag.Pos = receiver.ClientToScreen(PointFromLParam(m.LParam));
        // A last move at the release point refreshes the target's answer before the drop is
        // decided.
        if (started && drag.Target)
            moveTo(drag, drag.Pos);
        finish(true);
        // A drag that never started leaves the release to the control.
        return started;
    }
    return false;
}

void ControlDragDefault(TControl& control, TMessage& m)
{
    auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
    if (!rec)
        return;
    switch (TDragMessage(m.WParam)) {
    case dmFindTarget:
        // A control answers dmFindTarget with itself; an override may name another control.
        m.Result = reinterpret_cast<LRESULT>(&control);
        break;
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        const TPoint p = control.ScreenToClient(rec->Pos);
        bool accept = false;
        const TDragState state = m.WParam == dmDragEnter ? dsDragEnter
            : m.WParam == dmDragLeave                    ? dsDragLeave
                                                         : dsDragMove;
        ControlDragAccess::Over(control, sourceOf(rec->Source), p.X, p.Y, state, accept);
        m.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop: {
        const TPoint p = control.ScreenToClient(rec->Pos);
        ControlDragAccess::Drop(control, sourceOf(rec->Source), p.X, p.Y);
        break;
    }
    default:
        break;
    }
}

void ControlDragForget(TControl& control) noexcept
{
    if (!g_drag)
        return;
    // A destroyed source ends the drag without any leave, cancel or OnEndDrag; only the cursor is
    // restored.
    if (g_drag->Source == &control) {
        g_drag->Source = nullptr;
        if (g_drag->CursorShown && Screen)
            Screen->SetCursor(g_drag->SavedCursor);
        g_drag.reset();
        return;
    }
    if (g_drag->Target == &control) {
        // A destroyed target is forgotten, so no leave or drop is sent to it; the next move looks
        // for a new one.
        g_drag->Target = nullptr;
        g_drag->Accepted = false;
    }
}

// ---- TControl's side

void TControl::BeginDrag(bool immediate, int threshold)
{
    // A second BeginDrag while any drag runs is ignored, even when it comes from another control.
    if (g_drag)
        return;
    auto drag = std::make_unique<DragSession>();
    drag->Source = this;
    drag->Start = drag->Pos = GetCursorPos();
    // A negative threshold takes the system drag distance.
    drag->Threshold = threshold >= 0 ? threshold : GetSystemMetrics(SM_CXDRAG);
    g_drag = std::move(drag);
    // Capture is taken only by a windowed control whose handle already exists.
    if (auto* window = dynamic_cast<TWinControl*>(this); window && window->HandleAllocated())
        window->SetMouseCapture(true);
    // An immediate drag starts at once, without waiting for the threshold.
    if (immediate && g_drag)
        start(*g_drag);
}

void TControl::EndDrag(bool drop)
{
    // Only the source can end its own drag this way; CancelDrag ends any drag.
    if (g_drag && g_drag->Source == this)
        finish(drop);
}

bool TControl::Dragging() const noexcept
{
    return g_drag && g_drag->Source == this;
}

void TControl::BeginAutoDrag()
{
    BeginDrag(false, GetSystemMetrics(SM_CXDRAG));
}

void TControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(*this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(*this, target, x, y);
}

void TControl::DragCanceled()
{
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // Without OnDragOver a control refuses every drag; a handler starts with accept true and may
    // clear it.
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(*this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(*this, source, x, y);
}

// ---- the running drag

TDragObject* DragObject() noexcept
{
    return g_drag ? g_drag->Object.get() : nullptr;
}

TControl* DragSourceControl() noexcept
{
    return g_drag ? g_drag->Source : nullptr;
}

bool DragStarted() noexcept
{
    return g_drag && g_drag->Started;
}

TControl* DragTargetControl() noexcept
{
    return g_drag ? g_drag->Target : nullptr;
}

TControl* FindDragTarget(TPoint screenPos)
{
    if (!qApp)
        return nullptr;
    TWinControl* control = nullptr;
    // From the widget under the point, parents are climbed to the first one that belongs to a
    // control, as client area or host.
    for (QWidget* w = QApplication::widgetAt(screenPos.X, screenPos.Y); w && !control;
         w = w->parentWidget()) {
        if (auto* client = dynamic_cast<ClientWidget*>(w))
            control = client->control();
        else if (auto* host = dynamic_cast<HostWidget*>(w))
            control = host->control();
    }
    // A disabled control passes the drag to its nearest enabled parent.
    while (control && !control->Enabled())
        control = control->Parent();
    if (!control)
        return nullptr;
    // The control found is still asked with dmFindTarget, so the result may be another control.
    // The target field is null because none has been chosen yet.
    TDragRec rec { screenPos, DragObject(), nullptr, keyState() };
    return reinterpret_cast<TControl*>(
        control->Perform(CM_DRAG, dmFindTarget, reinterpret_cast<LPARAM>(&rec)));
}

void CancelDrag()
{
    finish(false);
}
