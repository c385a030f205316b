// Controls and windows: TControl (bounds, parent, visibility, enabling, colour, font, message
// handling) and TWinControl (a window created on demand, child controls, focus, scroll bars,
// timers, non-client area), plus messages to windows by handle from any thread.
//
// Input reaches a control as messages: Qt event -> layer message (WM_...) -> WndProc ->
// TControl's default handling -> MouseDown / KeyDown / ... -> the On... events. A subclass
// overrides WndProc, handles what it wants and passes the rest to its base class.
#pragma once

#include "platform/Messages.h"
#include "platform/TCanvas.h"
#include "platform/TComponent.h"
#include "platform/TDragObject.h"
#include "platform/TScreen.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using UINT_PTR = std::uintptr_t;

class TAction;
class TPopupMenu;
class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// A window's frame: none; fixed size; resizable; fixed size without minimise and maximise
// buttons. Controls other than forms use the first two (TBorderStyle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using TBorderStyle = TFormBorderStyle;
enum TControlStateItem { csLButtonDown, csClicked };
using TControlState = EnumSet<TControlStateItem>;

// The smallest size a control keeps when its parent aligns its children: an edge control gives
// up its size (down to its own minimum) before the control filling the rest falls below its
// minimum. A form's are the smallest size of its window (TForm::SetConstraints). 0 sets no
// limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
};

using TMouseEvent
    = std::function<void(TObject& sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject& sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent = std::function<void(
    TObject& sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent
    = std::function<void(TObject& sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TKeyEvent = std::function<void(TObject& sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject& sender, char16_t& key)>;
// Control drags: source is the dragged control (or the owner's own drag object), x and y are in
// the receiver's client coordinates; a drag that ended without a drop has no target.
using TDragOverEvent = std::function<void(
    TObject& sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject& sender, TObject* source, int x, int y)>;
// A right click or the menu key, before the control's menu: mousePos in client coordinates,
// (-1, -1) from the keyboard. Setting handled shows no menu.
using TContextPopupEvent = std::function<void(TObject& sender, TPoint mousePos, bool& handled)>;
using TStartDragEvent
    = std::function<void(TObject& sender, std::unique_ptr<TDragObject>& dragObject)>;
using TEndDragEvent = std::function<void(TObject& sender, TObject* target, int x, int y)>;

// A visible element: bounds in its parent's client coordinates, visibility, enabling, colour,
// font and cursor, and the handling of messages through WndProc. Every control the program
// shows is a TWinControl; this level holds what does not need a window. Main thread only.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const noexcept { return m_parent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const noexcept { return m_left; }
    int Top() const noexcept { return m_top; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void SetLeft(int value) { SetBounds(value, m_top, m_width, m_height); }
    void SetTop(int value) { SetBounds(m_left, value, m_width, m_height); }
    void SetWidth(int value) { SetBounds(m_left, m_top, value, m_height); }
    void SetHeight(int value) { SetBounds(m_left, m_top, m_width, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const noexcept
    {
        return { m_left, m_top, m_left + m_width, m_top + m_height };
    }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // The area inside borders and scroll bars, in the control's own coordinates.
    virtual TRect ClientRect() const { return { 0, 0, m_width, m_height }; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    virtual TPoint ClientToScreen(TPoint p) const;
    virtual TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const noexcept { return m_align; }
    virtual void SetAlign(TAlign value);
    TSizeConstraints& Constraints() noexcept { return m_constraints; }
    const TSizeConstraints& Constraints() const noexcept { return m_constraints; }

    bool Visible() const noexcept { return m_visible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const noexcept { return m_enabled; }
    virtual void SetEnabled(bool value);
    TCursor Cursor() const noexcept { return m_cursor; }
    void SetCursor(TCursor value);

    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor value);
    bool ParentColor() const noexcept { return m_parentColor; }
    void SetParentColor(bool value);
    TFont& Font() noexcept { return m_font; }
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& value) { m_font.Assign(value); }
    bool ParentFont() const noexcept { return m_parentFont; }
    void SetParentFont(bool value);
    TBiDiMode BiDiMode() const noexcept { return m_biDiMode; }
    virtual void SetBiDiMode(TBiDiMode value);
    bool UseRightToLeftAlignment() const noexcept { return m_biDiMode == bdRightToLeft; }

    // The menu a right click (or the menu key) on the control shows, when its AutoPopup is set;
    // without one the parent is asked.
    TPopupMenu* PopupMenu() const noexcept { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* value);

    // An action without its own handlers is offered to the control with the focus (TAction.h):
    // true when this control took it. By default a control takes the actions that name it as
    // their target (HandlesTarget).
    virtual bool ExecuteAction(TAction& action);
    virtual bool UpdateAction(TAction& action);

    TControlState ControlState() const noexcept { return m_controlState; }
    void SetControlState(TControlState value) noexcept { m_controlState = value; }

    // Hands a message to WndProc and returns its Result. While this control's drag runs, the
    // drag takes the mouse moves, the release and Escape first (TDragObject.h).
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);

    // Repainting: Invalidate marks the control for painting, Update paints what is marked now.
    virtual void Invalidate() { }
    virtual void Update() { }
    void Repaint()
    {
        Invalidate();
        Update();
    }
    void Refresh() { Repaint(); }

    // -- Control drags (docs/drags-and-hints.md)
    // Starts a drag of this control: at once, or once the pointer has moved threshold pixels
    // with the button held (-1: the system's drag distance). Nothing while a drag runs.
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends this control's drag: a drop where the pointer is, or a cancel.
    void EndDrag(bool drop);
    // This control's drag is pending or running.
    bool Dragging() const noexcept;
    TDragMode DragMode() const noexcept { return m_dragMode; }
    void SetDragMode(TDragMode value) noexcept { m_dragMode = value; }
    // The cursor while the target under the pointer would take a drop (crNoDrop otherwise).
    TCursor DragCursor() const noexcept { return m_dragCursor; }
    void SetDragCursor(TCursor value) noexcept { m_dragCursor = value; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TContextPopupEvent OnContextPopup;
    // Listeners to size changes beside OnResize, called after it: each party adds its own and
    // removes it when it goes, so none depends on another's lifetime. Returns the listener's id.
    int AddResizeListener(std::function<void(TControl&)> listener);
    void RemoveResizeListener(int id);
    int ResizeListenerCount() const noexcept { return static_cast<int>(m_resizeListeners.size()); }

protected:
    // Stores new bounds (negative sizes count as 0). False when nothing changed; resized tells
    // whether the size (not only the place) changed.
    bool storeBounds(int left, int top, int width, int height, bool& resized);

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // mousePos is in screen coordinates. True when the wheel was handled; otherwise the parent
    // gets its turn.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    virtual void Resize();
    // Asked first by WM_CONTEXTMENU: OnContextPopup.
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    // DoContextPopup for a WM_CONTEXTMENU (its position in LParam, -1 from the keyboard); a
    // handled message gets Result 1.
    bool ContextPopupHandled(TMessage& message);
    // Drag hooks: the drag passed its threshold (OnStartDrag may give a drag object); it ended
    // (OnEndDrag, target nullptr for a cancel); it ended without a drop (before DoEndDrag).
    virtual void DoStartDrag(std::unique_ptr<TDragObject>& dragObject);
    virtual void DoEndDrag(TObject* target, int x, int y);
    virtual void DragCanceled();
    // A drag over this control as target (client coordinates): accept preset to whether there
    // is an OnDragOver, which then decides; the drop.
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y);
    // A left press on a control whose DragMode is dmAutomatic: BeginDrag with the threshold.
    virtual void BeginAutoDrag();
    // Sends msg to every child control (a TWinControl's); nothing here.
    virtual void NotifyControls(UINT msg) { (void)msg; }
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TWinControl;
    friend class TForm;
    friend struct WindowAccess;
    friend struct ControlDragAccess;
    void fontChanged();
    void handleMouse(TMessage& message);

    TWinControl* m_parent = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_wantedWidth = 0;
    int m_wantedHeight = 0;
    TAlign m_align = alNone;
    TSizeConstraints m_constraints;
    bool m_visible = true;
    bool m_enabled = true;
    TCursor m_cursor = crDefault;
    TColor m_color = clBtnFace;
    bool m_parentColor = false;
    TFont m_font;
    bool m_parentFont = true;
    bool m_updatingParentFont = false;
    TBiDiMode m_biDiMode = bdLeftToRight;
    TControlState m_controlState;
    int m_wheelAccumulator = 0;
    std::vector<std::pair<int, std::function<void(TControl&)>>> m_resizeListeners;
    int m_lastResizeListener = 0;
    TPopupMenu* m_popupMenu = nullptr;
    TDragMode m_dragMode = dmManual;
    TCursor m_dragCursor = crDrag;
};

// Window styles a control may ask for in CreateParams.
enum : DWORD {
    WS_CLIPCHILDREN = 0x02000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_BORDER = 0x00800000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
};
enum : DWORD { WS_EX_CLIENTEDGE = 0x00000200, WS_EX_LEFTSCROLLBAR = 0x00004000 };
enum : DWORD { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002 };

struct TCreateParams {
    DWORD Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    DWORD WindowClassStyle = 0;
    // A top-level window (a form) needs no parent.
    bool TopLevel = false;
};

// A control with a window of its own, created when first needed (Handle, HandleNeeded) and
// destroyed with the control or by DestroyHandle. Holds child controls and frees them with
// itself. Its window may have a non-client area (borders, scroll bars, whatever a subclass
// reserves in WM_NCCALCSIZE) around the client area where it paints and gets the mouse.
//
// Painting messages carry the canvas to draw on in WParam (a TCanvas*): WM_NCPAINT in window
// coordinates, WM_ERASEBKGND and WM_PAINT in client coordinates.
//
// A subclass that wants WM_DESTROY and WM_NCDESTROY delivered to its own WndProc calls
// DestroyHandle at the start of its destructor; by the time this destructor runs, messages
// only reach this class's handling.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const noexcept { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const;

    HWND Handle();
    bool HandleAllocated() const noexcept;
    void HandleNeeded();
    // Destroys the window and those of the children; the next Handle creates it again.
    void DestroyHandle();
    void RecreateWnd();
    // True when the control and all its parents are visible and it has a window.
    bool Showing() const;

    bool Focused() const;
    virtual bool CanFocus() const;
    // Raises EInvalidOperation when the control cannot take the focus.
    virtual void SetFocus();
    bool TabStop() const noexcept { return m_tabStop; }
    void SetTabStop(bool value);
    // Gives the focus to the control Tab (Shift+Tab when goForward is false) would go to from
    // current, among this control's children, round from the last to the first; without current
    // it goes from the focused control. False when no other control here takes the focus.
    bool SelectNext(TWinControl* current, bool goForward = true);
    bool MouseCapture() const;
    void SetMouseCapture(bool value);
    // While a control holds the keyboard every key goes to it, wherever the focus is, and no
    // shortcut, dialog key or Tab move takes one first; the focus itself stays where it was.
    bool KeyboardCapture() const;
    void SetKeyboardCapture(bool value);

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool value) override;
    void SetEnabled(bool value) override;
    TRect ClientRect() const override;
    // Where the client area starts inside the window.
    TPoint ClientOffset() const;
    TPoint ClientToScreen(TPoint p) const override;
    TPoint ScreenToClient(TPoint p) const override;

    void Invalidate() override;
    // Marks rect (client coordinates) for painting.
    void InvalidateRect(const TRect& rect);
    void Update() override;
    // Moves the client area's content by (dx, dy); the uncovered strip is painted anew. With a
    // clip rectangle only that part moves and child windows stay where they are.
    void ScrollWindow(int dx, int dy, const TRect* clipRect = nullptr);
    // Asks the control again for its non-client area (WM_NCCALCSIZE) and repaints the frame.
    void FrameChanged();
    // Repaints the non-client area.
    void InvalidateFrame();
    // Shows shape over the window until the next WM_SETCURSOR that is left to default handling.
    void ShowCursorShape(TCursor shape);

    // Window scroll bars (SB_HORZ, SB_VERT). A bar shows while its range exceeds its page and
    // hides otherwise (disabled instead with SIF_DISABLENOSCROLL); the position is kept within
    // nMin .. nMax - nPage + 1. Returns the new position. Showing or hiding a bar resizes the
    // client area and sends WM_SIZE. Creates the window when needed.
    int SetScrollInfo(int bar, const TScrollInfo& info, bool redraw = true);
    bool GetScrollInfo(int bar, TScrollInfo& info);
    void ShowScrollBar(int bar, bool show);
    bool ScrollBarVisible(int bar) const;

    // Window timers: WM_TIMER with the id in WParam every elapse milliseconds of GetTickCount,
    // delivered by the message loop. Setting an id again restarts it. Main thread only.
    bool SetTimer(UINT_PTR id, UINT elapse);
    bool KillTimer(UINT_PTR id);

    void WndProc(TMessage& message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    virtual void CreateParams(TCreateParams& params);
    // Creates the window; overrides call this first and then do what needs the window.
    virtual void CreateWnd();
    // Destroys the window; overrides undo their part and then call this.
    virtual void DestroyWnd();
    // The canvas WM_PAINT draws through (TCustomControl's own), or nullptr for a temporary one.
    virtual TCanvas* PaintCanvas() { return nullptr; }
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Places the children with an Align other than alNone in the client area.
    virtual void AlignControls();
    void NotifyControls(UINT msg) override;
    // WM_CONTEXTMENU after OnContextPopup declined: the control's PopupMenu with AutoPopup, else
    // the parent's turn. For subclasses that show their own menu in between.
    void DefaultContextMenu(TMessage& message);

private:
    friend class TControl;
    friend class HostWidget;
    friend class ClientWidget;
    friend struct WindowAccess;
    struct WindowData;

    void insertControl(TControl* control);
    void removeControl(TControl* control);
    void createHandle();
    void defaultNcCalcSize(TRect& rect);
    void defaultNcPaint(TCanvas& canvas);

    std::vector<TControl*> m_controls;
    std::unique_ptr<WindowData> m_window;
    bool m_tabStop = false;
    bool m_aligning = false;
};

// The control that owns window handle, or nullptr when that window is gone. Main thread only.
TWinControl* FindControl(HWND handle);
// The control that has the focus as the controls know it (a popup keeps it where it was), or
// nullptr. Main thread only.
TWinControl* FocusedControl();

// Delivers a message to the window and returns its Result. From another thread the caller
// blocks until the main thread has handled it (in its message loop, or while it waits in
// MainThreadWaitFor or TThread::WaitFor). A window that is gone answers 0.
LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a message for the window, delivered by the message loop; callable from any thread.
// False when there is no GUI to deliver it. A window gone by then gets nothing.
bool PostMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Mouse pointer position in screen coordinates.
TPoint GetCursorPos();
void SetCursorPos(TPoint p);

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
    SM_CXMENUCHECK = 71,
    SM_CYMENUCHECK = 72,
};
int GetSystemMetrics(int index);
// Lines to scroll per wheel notch.
int WheelScrollLines();
