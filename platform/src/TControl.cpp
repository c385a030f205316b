// Controls and their windows: bounds, alignment, visibility, colour and font propagation, the
// default handling of messages, windows created on demand, scroll bars, timers, and messages
// to windows by handle.
#include "platform/TControl.h"

#include "ControlDrag.h"
#include "FocusTracker.h"
#include "GuiPrivate.h"
#include "InputState.h"
#include "TimerQueue.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/Checked.h"
#include "platform/Exceptions.h"
#include "platform/Hints.h"
#include "platform/TAction.h"
#include "platform/TMenu.h"
#include "platform/TThread.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <unordered_map>

namespace {

// Windows by handle; main thread only. Handles are never reused.
std::unordered_map<HWND, TWinControl*> g_windows;
// CreateWnd pre-increments this, so the first window gets one more than this value and no window
// ever gets 0; FindControl and SendMessage treat 0 as no window.
HWND g_lastHandle = 0x100;

TWinControl* asWinControl(TControl* control)
{
    // Null for a control that has no window of its own.
    return dynamic_cast<TWinControl*>(control);
}

} // namespace

// ---- TControl

TControl::TControl(TComponent* owner)
    : TComponent(owner)
{
    // Any change to the font, from code or from copying the parent's, goes through fontChanged and
    // so on to the children.
    m_font.OnChange = [this](TFont&) { fontChanged(); };
}

TControl::~TControl()
{
    Destroying();
    // Drag and hint state that refers to this control is dropped before it leaves its parent.
    ControlDragForget(*this);
    Hints::ControlGone(*this);
    // Detached so that a later change to the font member cannot call fontChanged on a control
    // being destroyed.
    m_font.OnChange = nullptr;
    if (m_parent)
        m_parent->removeControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == m_parent)
        return;
    // Walks up from the new parent; meeting this control means the move would make a cycle. For
    // example, placing A into its own grandchild G walks G, then G's parent, then A, and throws.
    for (TWinControl* p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("A control cannot be placed inside itself.");
    // Leaves the old parent first, which may realign it.
    if (m_parent)
        m_parent->removeControl(this);
    if (parent) {
        parent->insertControl(this);
        // Once inside, the control takes the new parent's font and colour if ParentFont or
        // ParentColor is set; see the CM_PARENT cases in WndProc.
        Perform(CM_PARENTFONTCHANGED);
        Perform(CM_PARENTCOLORCHANGED);
    }
}

bool TControl::storeBounds(int left, int top, int width, int height, bool& resized)
{
    // Negative sizes are stored as 0; for example SetBounds(0, 0, -5, 10) stores width 0. A false
    // return means nothing changed, so callers skip Resize and realignment.
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return false;
    resized = width != m_width || height != m_height;
    // The size asked for by anyone but the parent's alignment, which may squeeze it for a while.
    if (!m_parent || !m_parent->m_aligning) {
        // AlignControls' fitted starts from these, so a control the parent squeezed from 100 to 60
        // grows back to 100 once there is room.
        m_wantedWidth = width;
        m_wantedHeight = height;
    }
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return true;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    bool resized = false;
    if (!storeBounds(left, top, width, height, resized))
        return;
    // Only a change of size fires Resize; a move alone does not.
    if (resized)
        Resize();
    // An aligned control asks its parent to realign, which may replace the bounds just stored.
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    // Each level adds its own offset on the way up. If no level has a window, a control at (10,20)
    // inside a parentless one at (100,50) maps client (5,5) to (15,25) and then to (115,75).
    p = { p.X + m_left, p.Y + m_top };
    return m_parent ? m_parent->ClientToScreen(p) : p;
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    // The reverse of ClientToScreen: the parent's mapping first, then this control's offset.
    p = m_parent ? m_parent->ScreenToClient(p) : p;
    return { p.X - m_left, p.Y - m_top };
}

void TControl::SetAlign(TAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    // The parent places its aligned children again, this one included.
    if (m_parent)
        m_parent->AlignControls();
}

void TControl::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    // The message carries the new value in WParam.
    Perform(CM_VISIBLECHANGED, value);
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCursor(TCursor value)
{
    if (value == m_cursor)
        return;
    m_cursor = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetColor(TColor value)
{
    // Setting a colour turns ParentColor off even when the colour is unchanged.
    m_parentColor = false;
    if (value == m_color)
        return;
    m_color = value;
    Perform(CM_COLORCHANGED);
    // Children with ParentColor set copy the new colour.
    NotifyControls(CM_PARENTCOLORCHANGED);
    Invalidate();
}

void TControl::SetParentColor(bool value)
{
    // Turning ParentColor on takes the parent's colour at once; turning it off keeps the current
    // colour.
    m_parentColor = value;
    if (value)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool value)
{
    m_parentFont = value;
    if (value)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::fontChanged()
{
    // m_updatingParentFont is set only while WndProc copies the parent's font, so that copy keeps
    // ParentFont on and any other change turns it off.
    if (!m_updatingParentFont)
        m_parentFont = false;
    Perform(CM_FONTCHANGED);
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TControl::SetPopupMenu(TPopupMenu* value)
{
    if (value == m_popupMenu)
        return;
    // The link to a popup menu lets Notification clear m_popupMenu if the menu is destroyed first.
    if (m_popupMenu)
        RemoveFreeNotification(m_popupMenu);
    m_popupMenu = value;
    if (value)
        FreeNotification(value);
}

bool TControl::ExecuteAction(TAction& action)
{
    // Returns false without running the action when it does not handle this control.
    if (!action.HandlesTarget(this))
        return false;
    action.ExecuteTarget(this);
    return true;
}

bool TControl::UpdateAction(TAction& action)
{
    if (!action.HandlesTarget(this))
        return false;
    action.UpdateTarget(this);
    return true;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled)
{
    if (OnContextPopup)
        OnContextPopup(*this, mousePos, handled);
}

bool TControl::ContextPopupHandled(TMessage& message)
{
    // An LParam of -1 means the menu key, so the handler gets (-1,-1) rather than a converted
    // point.
    const TPoint at = message.LParam == -1 ? TPoint { -1, -1 }
                                           : ScreenToClient(PointFromLParam(message.LParam));
    bool handled = false;
    DoContextPopup(at, handled);
    // A Result of 1 marks the message handled, so WndProc skips DefaultContextMenu.
    if (handled)
        message.Result = 1;
    return handled;
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    // Cleared before the base class drops the free-notification links and passes the news to owned
    // components.
    if (operation == opRemove && component && component == m_popupMenu)
        m_popupMenu = nullptr;
    TComponent::Notification(component, operation);
}

void TControl::SetBiDiMode(TBiDiMode value)
{
    if (value == m_biDiMode)
        return;
    m_biDiMode = value;
    Perform(CM_BIDIMODECHANGED);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Result starts at 0, which is what comes back when no handler sets it.
    TMessage message { msg, wParam, lParam, 0 };
    // Input on its way to a control moves, shows and hides hints.
    if ((msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK)
        || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || msg == WM_KEYDOWN
        || msg == WM_SYSKEYDOWN || msg == CM_MOUSELEAVE)
        Hints::MessageForControl(*this, msg, wParam, lParam);
    // A drag in progress may take the message, in which case WndProc never sees it.
    if (!ControlDragTakes(*this, message))
        WndProc(message);
    return message.Result;
}

void TControl::handleMouse(TMessage& m)
{
    TShiftState shift = KeysToShiftState(m.WParam);
    // Alt is read from the keyboard because mouse WParam flags do not carry it.
    shift.Set(ssAlt, GetKeyState(VK_MENU) < 0);
    const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
        // csClicked is what WM_LBUTTONUP needs to fire Click.
        m_controlState.Include(csLButtonDown).Include(csClicked);
        // An automatic drag takes the press instead of OnMouseDown.
        if (m_dragMode == dmAutomatic) {
            BeginAutoDrag();
            break;
        }
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        // Only csLButtonDown is set, not csClicked, so the release that ends a double-click fires
        // no second Click.
        m_controlState.Include(csLButtonDown);
        DblClick();
        MouseDown(mbLeft, shift + TShiftState { ssDouble }, x, y);
        break;
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift + TShiftState { ssDouble }, x, y);
        break;
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift + TShiftState { ssDouble }, x, y);
        break;
    case WM_LBUTTONUP: {
        // A click is a press and a release inside the control.
        const bool click = m_controlState.Contains(csClicked) && ClientRect().Contains({ x, y });
        // Cleared before MouseUp runs, so a handler sees the button as up.
        m_controlState.Exclude(csLButtonDown).Exclude(csClicked);
        MouseUp(mbLeft, shift, x, y);
        // Click comes after MouseUp, and only if the release is inside ClientRect.
        if (click)
            Click();
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

void TControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        handleMouse(m);
        break;
    case WM_MOUSEWHEEL: {
        // The low word of WParam holds the key flags for a wheel message.
        TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(m.WParam));
        shift.Set(ssAlt, GetKeyState(VK_MENU) < 0);
        // An unhandled wheel goes to the parent, whose result becomes this one's.
        if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(m.WParam), PointFromLParam(m.LParam)))
            m.Result = 1;
        else if (m_parent)
            m.Result = m_parent->Perform(m.Msg, m.WParam, m.LParam);
        break;
    }
    case WM_MOUSEHWHEEL:
        // The horizontal wheel is never handled here; it always goes to the parent.
        if (m_parent)
            m.Result = m_parent->Perform(m.Msg, m.WParam, m.LParam);
        break;
    case CM_DRAG:
        ControlDragDefault(*this, m);
        break;
    case CM_PARENTFONTCHANGED:
        if (m_parentFont && m_parent) {
            // The flag keeps ParentFont on during the copy; fontChanged then notifies this
            // control's children, so the change goes down the whole tree.
            m_updatingParentFont = true;
            m_font.Assign(m_parent->Font());
            m_updatingParentFont = false;
        }
        break;
    case CM_PARENTCOLORCHANGED:
        // An equal colour is skipped, so there is no needless repaint or cascade.
        if (m_parentColor && m_parent && m_color != m_parent->Color()) {
            m_color = m_parent->Color();
            Perform(CM_COLORCHANGED);
            NotifyControls(CM_PARENTCOLORCHANGED);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

void TControl::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(*this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(*this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(*this, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(*this, shift, wheelDelta, mousePos, handled);
    if (handled)
        return true;
    // Fine-grained wheels send parts of a notch; the up and down steps come per whole notch.
    m_wheelAccumulator += wheelDelta;
    // Stops at the first step a handler takes. Unhandled, a delta of 300 makes two DoMouseWheelUp
    // calls and keeps 60 for the next turn.
    while (!handled && (m_wheelAccumulator >= WHEEL_DELTA || m_wheelAccumulator <= -WHEEL_DELTA)) {
        if (m_wheelAccumulator > 0) {
            m_wheelAccumulator -= WHEEL_DELTA;
            handled = DoMouseWheelUp(shift, mousePos);
        } else {
            m_wheelAccumulator += WHEEL_DELTA;
            handled = DoMouseWheelDown(shift, mousePos);
        }
    }
    if (handled)
        m_wheelAccumulator = 0;
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(*this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(*this, shift, mousePos, handled);
    return handled;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(*this);
    // A listener may remove itself or another one while called: walk by id.
    std::vector<int> ids;
    // The ids are taken first and each is looked up again before its call, so a listener removed
    // meanwhile is skipped and one added meanwhile is not called this time.
    ids.reserve(m_resizeListeners.size());
    for (const auto& [id, listener] : m_resizeListeners)
        ids.push_back(id);
    for (int id : ids) {
        auto it = std::find_if(m_resizeListeners.begin(), m_resizeListeners.end(),
            [id](const auto& entry) { return entry.first == id; });
        if (it != m_resizeListeners.end()) {
            // The copy keeps the function alive if the listener removes itself while it runs.
            auto listener = it->second;
            listener(*this);
        }
    }
}

int TControl::AddResizeListener(std::function<void(TControl&)> listener)
{
    // The counter is pre-incremented, so each call returns a new id.
    m_resizeListeners.emplace_back(++m_lastResizeListener, std::move(listener));
    return m_lastResizeListener;
}

void TControl::RemoveResizeListener(int id)
{
    // An unknown id removes nothing.
    std::erase_if(m_resizeListeners, [id](const auto& entry) { return entry.first == id; });
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner)
    , m_window(std::make_unique<WindowData>())
{
}

TWinControl::~TWinControl()
{
    Destroying();
    // Each child's destructor calls removeControl on this control, which takes it off the list, so
    // the loop moves on.
    while (!m_controls.empty())
        delete m_controls.back();
    // The window goes after the children are gone.
    DestroyHandle();
}

TControl* TWinControl::Controls(int index) const
{
    CheckIndex(index, m_controls.size());
    return m_controls[std::size_t(index)];
}

void TWinControl::insertControl(TControl* control)
{
    m_controls.push_back(control);
    control->m_parent = this;
    // A child window is made at once when this control already has one; otherwise it comes when
    // this control's window is made.
    if (TWinControl* w = asWinControl(control); w && HandleAllocated())
        w->HandleNeeded();
    if (control->Align() != alNone)
        AlignControls();
}

void TWinControl::removeControl(TControl* control)
{
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end())
        return;
    if (TWinControl* w = asWinControl(control))
        w->DestroyHandle();
    m_controls.erase(it);
    control->m_parent = nullptr;
    // No realignment while this control is being destroyed.
    if (control->Align() != alNone && !ComponentState().Contains(csDestroying))
        AlignControls();
}

void TWinControl::NotifyControls(UINT msg)
{
    // A snapshot, with a membership check before each call, since a child told here may remove
    // itself or others.
    const std::vector<TControl*> children = m_controls;
    for (TControl* c : children)
        if (std::find(m_controls.begin(), m_controls.end(), c) != m_controls.end())
            c->Perform(msg);
}

bool TWinControl::HandleAllocated() const noexcept
{
    // A window exists exactly when the host widget does.
    return m_window->host != nullptr;
}

HWND TWinControl::Handle()
{
    // Makes the window on demand, so it may throw as createHandle does.
    HandleNeeded();
    return m_window->handle;
}

void TWinControl::HandleNeeded()
{
    if (!HandleAllocated())
        createHandle();
}

void TWinControl::createHandle()
{
    TCreateParams params;
    CreateParams(params);
    // Only a top-level window can exist without a parent.
    if (!params.TopLevel && !m_parent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window.");
    if (!HasQtGui())
        throw EInvalidOperation("Windows cannot be created before the GUI is started.");
    if (!params.TopLevel) {
        // The parent makes the windows of its children, this one included, as it goes.
        m_parent->HandleNeeded();
        // The parent's creation of its children may have made this window already; a second would
        // be created otherwise.
        if (HandleAllocated())
            return;
    }
    // The stored params are read by CreateWnd, defaultNcCalcSize and DestroyHandle.
    m_window->params = params;
    CreateWnd();
    // Child windows come after this one, since they live inside its client widget.
    const std::vector<TControl*> children = m_controls;
    for (TControl* c : children)
        if (TWinControl* w = asWinControl(c))
            w->HandleNeeded();
}

void TWinControl::CreateParams(TCreateParams& params)
{
    (void)params;
}

void TWinControl::CreateWnd()
{
    WindowData& d = *m_window;
    if (d.host)
        return;
    // A top-level window gets no Qt parent; a child's host sits in the parent's client widget.
    QWidget* parentWidget = d.params.TopLevel ? nullptr : m_parent->m_window->client;
    d.host = new HostWidget(this, parentWidget);
    d.client = d.host->client();
    d.handle = ++g_lastHandle;
    // Registered so that FindControl, SendMessage and timers can reach this control by handle.
    g_windows[d.handle] = this;
    // The first scroll-bar visibility comes from the WS_HSCROLL and WS_VSCROLL styles.
    d.bars[SB_HORZ].shown = d.params.Style & WS_HSCROLL;
    d.bars[SB_VERT].shown = d.params.Style & WS_VSCROLL;
    // Forces ApplyCursor to set the cursor on the new widget even if it matches the last one.
    d.cursorApplied = false;
    d.host->setGeometry(m_left, m_top, m_width, m_height);
    d.host->setEnabled(m_enabled);
    d.client->setFocusPolicy(m_tabStop ? Qt::TabFocus : Qt::NoFocus);
    d.client->setAcceptDrops(d.acceptsData);
    WindowAccess::ApplyCursor(*this, m_cursor);
    // The client rectangle is worked out before WM_SIZE, so alignment in the size handler sees the
    // real client area.
    WindowAccess::RecalcNonClient(*this);
    // A top-level window's visibility is not set here.
    if (!d.params.TopLevel)
        d.host->setVisible(m_visible);
    WindowAccess::SendSize(*this);
}

void TWinControl::DestroyHandle()
{
    if (!HandleAllocated())
        return;
    // The focus leaves before the window goes; a control being destroyed hears nothing of it.
    if (!m_window->params.TopLevel)
        MoveFocusOut(*this, !ComponentState().Contains(csDestroying));
    // Children first, so each child window goes before the one it lives in.
    const std::vector<TControl*> children = m_controls;
    for (TControl* c : children)
        if (TWinControl* w = asWinControl(c))
            w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    WindowData& d = *m_window;
    if (!d.host)
        return;
    // Destruction goes on whatever a handler of these does: each message is delivered, and a
    // failure is reported rather than thrown out of a destructor.
    for (UINT msg : { WM_DESTROY, WM_NCDESTROY }) {
        try {
            Perform(msg);
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    }
    // A handler of these messages may have destroyed the window already.
    if (!d.host)
        return;
    HostWidget* host = d.host;
    // Grabs held by the client are released before the widget goes.
    if (QWidget::mouseGrabber() == d.client)
        d.client->releaseMouse();
    if (QWidget::keyboardGrabber() == d.client)
        d.client->releaseKeyboard();
    host->detach();
    // WindowLost kills timers and drops the handle from the registry before the widget is hidden
    // and disposed.
    WindowAccess::WindowLost(*this);
    host->hide();
    DisposeWidget(host);
}

void TWinControl::RecreateWnd()
{
    if (!HandleAllocated())
        return;
    // The new window is built from fresh CreateParams and gets a new handle, since handles are
    // never reused.
    DestroyHandle();
    HandleNeeded();
}

bool TWinControl::Showing() const
{
    return m_window->host && m_window->host->isVisible();
}

bool TWinControl::Focused() const
{
    return m_window->client && m_window->client->hasFocus();
}

bool TWinControl::CanFocus() const
{
    // Any invisible or disabled control on the chain up to the top blocks focus.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window.");
    HandleNeeded();
    // The top-level window is activated first, so the focus can land in it.
    QWidget* window = m_window->host->window();
    if (!window->isActiveWindow())
        window->activateWindow();
    m_window->client->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetTabStop(bool value)
{
    m_tabStop = value;
    if (m_window->client)
        m_window->client->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

bool TWinControl::SelectNext(TWinControl* current, bool goForward)
{
    if (!m_window->host)
        return false;
    QWidget* scope = m_window->host;
    // Starts from the current control's client, or else the widget with the application focus; a
    // start outside this window becomes the host itself.
    QWidget* start = current && current->m_window->client ? current->m_window->client
                                                          : QApplication::focusWidget();
    if (!start || !scope->isAncestorOf(start))
        start = scope;
    // The walk goes as Qt's own Tab does: along the window's focus chain, to a widget the focus
    // lands on itself (not one that hands it to a proxy).
    while (start->focusProxy())
        start = start->focusProxy();
    for (QWidget* w = start;;) {
        w = goForward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming round to the start, or off the chain, means nothing takes the focus.
        if (!w || w == start)
            return false;
        // Skips widgets outside this window, proxies, widgets without Tab focus, and disabled or
        // hidden ones.
        if (!scope->isAncestorOf(w) || w->focusProxy()
            || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled()
            || !w->isVisibleTo(scope->window()))
            continue;
        w->setFocus(goForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

bool TWinControl::MouseCapture() const
{
    return m_window->client && QWidget::mouseGrabber() == m_window->client;
}

void TWinControl::SetMouseCapture(bool value)
{
    if (!m_window->client)
        return;
    // A hidden client never grabs; releasing happens only when this client holds the grab.
    if (value && m_window->client->isVisible())
        m_window->client->grabMouse();
    else if (!value && MouseCapture())
        m_window->client->releaseMouse();
}

bool TWinControl::KeyboardCapture() const
{
    return m_window->client && QWidget::keyboardGrabber() == m_window->client;
}

void TWinControl::SetKeyboardCapture(bool value)
{
    if (!m_window->client)
        return;
    if (value && m_window->client->isVisible())
        m_window->client->grabKeyboard();
    else if (!value && KeyboardCapture())
        m_window->client->releaseKeyboard();
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    bool resized = false;
    if (!storeBounds(left, top, width, height, resized))
        return;
    if (HandleAllocated()) {
        // With a window, the resize goes out as WM_SIZE through SendSize, whose handler realigns
        // and fires Resize.
        m_window->host->setGeometry(m_left, m_top, m_width, m_height);
        if (resized) {
            WindowAccess::RecalcNonClient(*this);
            WindowAccess::SendSize(*this);
        }
    } else if (resized) {
        // Without a window, alignment and Resize run directly.
        AlignControls();
        Resize();
    }
    // While the parent is aligning, this call comes from that alignment, which places the rest
    // itself.
    if (m_parent && m_align != alNone && !m_parent->m_aligning)
        m_parent->AlignControls();
}

void TWinControl::SetVisible(bool value)
{
    // A child whose window was closed (WM_CLOSE) gets a new one when shown.
    if (value && !HandleAllocated() && m_parent && m_parent->HandleAllocated())
        HandleNeeded();
    // The check comes after any new window, so a closed child that is still Visible gets one back.
    if (value == Visible())
        return;
    // The focused control hears of its exit before it hides.
    if (!value && HandleAllocated() && !m_window->params.TopLevel)
        MoveFocusOut(*this, true);
    TControl::SetVisible(value);
    // A top-level window's visibility is left to its own code.
    if (HandleAllocated() && !m_window->params.TopLevel)
        m_window->host->setVisible(value);
}

void TWinControl::SetEnabled(bool value)
{
    if (value == Enabled())
        return;
    TControl::SetEnabled(value);
    if (HandleAllocated()) {
        m_window->host->setEnabled(value);
        // WM_ENABLE carries the new state in WParam.
        Perform(WM_ENABLE, value);
    }
}

TRect TWinControl::ClientRect() const
{
    if (!m_window->host)
        return TControl::ClientRect();
    // Worked out by RecalcNonClient; the origin is reset to 0, and ClientOffset gives where it
    // sits inside the frame.
    const TRect& r = m_window->clientRect;
    return { 0, 0, r.Width(), r.Height() };
}

TPoint TWinControl::ClientOffset() const
{
    if (!m_window->host)
        return {};
    return { m_window->clientRect.Left, m_window->clientRect.Top };
}

TPoint TWinControl::ClientToScreen(TPoint p) const
{
    if (!m_window->client)
        return TControl::ClientToScreen(p);
    const QPoint g = m_window->client->mapToGlobal(QPoint(p.X, p.Y));
    return { g.x(), g.y() };
}

TPoint TWinControl::ScreenToClient(TPoint p) const
{
    if (!m_window->client)
        return TControl::ScreenToClient(p);
    const QPoint l = m_window->client->mapFromGlobal(QPoint(p.X, p.Y));
    return { l.x(), l.y() };
}

void TWinControl::Invalidate()
{
    if (m_window->client)
        m_window->client->update();
}

void TWinControl::InvalidateRect(const TRect& rect)
{
    // Empty rectangles are ignored.
    if (m_window->client && !rect.IsEmpty())
        m_window->client->update(toQRect(rect));
}

void TWinControl::Update()
{
    // Paints what is marked now rather than when the loop next comes round.
    if (m_window->client && m_window->client->isVisible())
        QCoreApplication::sendPostedEvents(m_window->client->window(), QEvent::UpdateRequest);
}

void TWinControl::ScrollWindow(int dx, int dy, const TRect* clipRect)
{
    // A zero shift does nothing.
    if (!m_window->client || (dx == 0 && dy == 0))
        return;
    if (clipRect)
        m_window->client->scroll(dx, dy, toQRect(*clipRect));
    else
        m_window->client->scroll(dx, dy);
}

void TWinControl::FrameChanged()
{
    if (!HandleAllocated())
        return;
    // WM_SIZE goes out only if the client size changed; the frame is repainted always.
    if (WindowAccess::RecalcNonClient(*this))
        WindowAccess::SendSize(*this);
    InvalidateFrame();
}

void TWinControl::InvalidateFrame()
{
    if (m_window->host)
        m_window->host->update();
}

void TWinControl::ShowCursorShape(TCursor shape)
{
    if (!m_window->client)
        return;
    m_window->client->setCursor(toQCursor(shape));
    // Leaves cursorApplied false so the next ApplyCursor sets a cursor again, even the same one.
    m_window->cursorApplied = false;
}

int TWinControl::SetScrollInfo(int bar, const TScrollInfo& info, bool redraw)
{
    (void)redraw;
    // Only SB_HORZ and SB_VERT are handled; any other bar returns 0.
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    // Makes the window, since the bar state lives with it.
    HandleNeeded();
    ScrollBarState& s = m_window->bars[bar];
    if (info.fMask & SIF_RANGE) {
        s.min = info.nMin;
        // The maximum is never below the minimum.
        s.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        s.page = info.nPage;
    if (info.fMask & SIF_POS)
        s.pos = info.nPos;
    // The last position leaves a page in view: min 0, max 99 and page 10 give max(0, 99 - 9) = 90,
    // so positions clamp to 0..90. Page 0 lets the position reach max.
    const int lastPos = std::max(s.min, s.max - std::max(int(s.page) - 1, 0));
    s.pos = std::clamp(s.pos, s.min, lastPos);
    bool shownChanged = false;
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        // A bar is needed when the range is not empty and the page does not cover it: with min 0
        // and max 99, page 100 needs none, page 50 does. SIF_DISABLENOSCROLL keeps an unneeded bar
        // shown but disabled.
        const bool needed = s.max > s.min && (s.page == 0 || int(s.page) <= s.max - s.min);
        const bool show = needed || (info.fMask & SIF_DISABLENOSCROLL);
        s.enabled = needed;
        shownChanged = show != s.shown;
        s.shown = show;
    }
    const int pos = s.pos;
    // Showing or hiding a bar changes the client area, so the frame is worked out again.
    if (shownChanged)
        FrameChanged();
    else if (m_window->host)
        m_window->host->syncScrollBar(bar);
    // Returns the clamped position.
    return pos;
}

bool TWinControl::GetScrollInfo(int bar, TScrollInfo& info)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return false;
    HandleNeeded();
    const ScrollBarState& s = m_window->bars[bar];
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.min;
        info.nMax = s.max;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = s.page;
    if (info.fMask & SIF_POS)
        info.nPos = s.pos;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = s.tracking ? s.trackPos : s.pos;
    return true;
}

void TWinControl::ShowScrollBar(int bar, bool show)
{
    HandleNeeded();
    bool changed = false;
    // SB_BOTH changes both bars; the frame is worked out again only if one changed.
    for (int b : { SB_HORZ, SB_VERT })
        if (bar == b || bar == SB_BOTH) {
            changed |= m_window->bars[b].shown != show;
            m_window->bars[b].shown = show;
        }
    if (changed)
        FrameChanged();
}

bool TWinControl::ScrollBarVisible(int bar) const
{
    // False without a window, whatever the stored flag.
    return (bar == SB_HORZ || bar == SB_VERT) && m_window->host && m_window->bars[bar].shown;
}

bool TWinControl::SetTimer(UINT_PTR id, UINT elapse)
{
    // Timers call back by way of the handle registry, which is for the main thread only.
    if (!IsMainThread())
        throw EInvalidOperation("Timers can only be set on the main thread.");
    const HWND handle = Handle();
    // The callback holds the handle, not the control, and finds the control at firing time, so it
    // does nothing once the window is gone; WindowLost also kills all of its timers.
    TimerQueue::Set(handle, id, elapse, [handle, id] {
        if (TWinControl* c = FindControl(handle))
            c->Perform(WM_TIMER, id, 0);
    });
    return true;
}

bool TWinControl::KillTimer(UINT_PTR id)
{
    // Without a window there is no timer to kill.
    if (!HandleAllocated())
        return false;
    return TimerQueue::Kill(m_window->handle, id);
}

void TWinControl::defaultNcCalcSize(TRect& r)
{
    WindowData& d = *m_window;
    int border = 0;
    // For example, a 100x50 control with a client edge and a right-hand vertical bar of extent 16
    // goes from {0,0,100,50} to {2,2,98,48} and then to right 82.
    if (d.params.ExStyle & WS_EX_CLIENTEDGE)
        border = 2;
    else if (d.params.Style & WS_BORDER)
        border = 1;
    r.Inflate(-border, -border);
    // The area inside the border, kept for defaultNcPaint to place the corner box.
    d.barArea = r;
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    if (d.bars[SB_VERT].shown) {
        if (d.params.ExStyle & WS_EX_LEFTSCROLLBAR)
            r.Left += extent;
        else
            r.Right -= extent;
    }
    // The horizontal bar uses the same extent as the vertical one.
    if (d.bars[SB_HORZ].shown)
        r.Bottom -= extent;
}

void TWinControl::defaultNcPaint(TCanvas& canvas)
{
    const WindowData& d = *m_window;
    const TRect whole { 0, 0, Width(), Height() };
    auto line = [&](TColor color, const TRect& r) {
        canvas.Brush().SetColor(color);
        canvas.FillRect(r);
    };
    if (d.params.ExStyle & WS_EX_CLIENTEDGE) {
        // A sunken edge: dark above and left, light below and right, two pixels deep.
        TRect r = whole;
        // Two rings, each a pixel wide; the outer is drawn first and the rectangle shrinks by one
        // after each.
        for (int i = 0; i < 2; ++i) {
            const TColor dark = i == 0 ? clBtnShadow : cl3DDkShadow,
                         light = i == 0 ? clBtnHighlight : cl3DLight;
            line(dark, { r.Left, r.Top, r.Right, r.Top + 1 });
            line(dark, { r.Left, r.Top, r.Left + 1, r.Bottom });
            line(light, { r.Left, r.Bottom - 1, r.Right, r.Bottom });
            line(light, { r.Right - 1, r.Top, r.Right, r.Bottom });
            r.Inflate(-1, -1);
        }
    } else if (d.params.Style & WS_BORDER) {
        canvas.Brush().SetColor(clWindowFrame);
        canvas.FrameRect(whole);
    }
    // Where both bars meet, the corner square is filled with clBtnFace.
    if (d.bars[SB_HORZ].shown && d.bars[SB_VERT].shown) {
        const int extent = GetSystemMetrics(SM_CXVSCROLL);
        const bool left = d.params.ExStyle & WS_EX_LEFTSCROLLBAR;
        const int x = left ? d.barArea.Left : d.barArea.Right - extent;
        line(clBtnFace, { x, d.barArea.Bottom - extent, x + extent, d.barArea.Bottom });
    }
}

void TWinControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case CM_ENTER:
        DoEnter();
        break;
    case CM_EXIT:
        DoExit();
        break;
    case WM_CLOSE:
        // A child's window goes, not the control; a form handles its own.
        if (m_parent && !m_window->params.TopLevel)
            DestroyHandle();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The handler gets the key by reference and may change it; it is written back into the
        // message, where a caller of this WndProc sees the change.
        WORD key = WORD(m.WParam);
        KeyDown(key, KeyDataToShiftState(m.LParam));
        m.WParam = key;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = WORD(m.WParam);
        KeyUp(key, KeyDataToShiftState(m.LParam));
        m.WParam = key;
        break;
    }
    case WM_CHAR: {
        char16_t key = char16_t(m.WParam);
        KeyPress(key);
        m.WParam = key;
        break;
    }
    case WM_SIZE:
        // Children are aligned before Resize, so OnResize sees them in place.
        AlignControls();
        Resize();
        break;
    case WM_ERASEBKGND:
        // WParam carries the canvas here; without one nothing is painted, yet the background still
        // counts as erased.
        if (auto* canvas = reinterpret_cast<TCanvas*>(m.WParam)) {
            canvas->Brush().SetColor(Color());
            canvas->FillRect(ClientRect());
        }
        m.Result = 1;
        break;
    case WM_NCCALCSIZE:
        // LParam points at the rectangle that RecalcNonClient passes, which is shrunk in place.
        if (auto* rect = reinterpret_cast<TRect*>(m.LParam))
            defaultNcCalcSize(*rect);
        break;
    case WM_NCHITTEST: {
        const TPoint p = ScreenToClient(PointFromLParam(m.LParam));
        // Anything outside the client rectangle counts as border.
        m.Result = ClientRect().Contains(p) ? HTCLIENT : HTBORDER;
        break;
    }
    case WM_NCPAINT:
        if (auto* canvas = reinterpret_cast<TCanvas*>(m.WParam))
            defaultNcPaint(*canvas);
        break;
    case WM_SETCURSOR:
        // Only when no cursor is set for the whole screen: the client area shows the control's
        // cursor, the frame the default.
        if (Screen->Cursor() == crDefault)
            WindowAccess::ApplyCursor(
                *this, LOWORD(std::uintptr_t(m.LParam)) == HTCLIENT ? Cursor() : crDefault);
        m.Result = 1;
        break;
    case WM_CONTEXTMENU:
        // OnContextPopup gets the first say; then the popup menu, or the parent.
        if (!ContextPopupHandled(m))
            DefaultContextMenu(m);
        break;
    case CM_CURSORCHANGED:
        if (HandleAllocated())
            WindowAccess::ApplyCursor(*this, Cursor());
        break;
    default:
        TControl::WndProc(m);
        break;
    }
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(*this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(*this, key, shift);
}

void TWinControl::KeyPress(char16_t& key)
{
    if (OnKeyPress)
        OnKeyPress(*this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(*this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(*this);
}

void TWinControl::AlignControls()
{
    // Children's SetBounds calls come back here; the flag makes those calls do nothing.
    if (m_aligning)
        return;
    m_aligning = true;
    // The flag is reset however the function is left, a throw included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_aligning };
    TRect r = ClientRect();
    const std::vector<TControl*> children = m_controls;
    auto shown
        = [](const TControl* c, TAlign align) { return c->Visible() && c->Align() == align; };
    // What the controls aligned after position i along one axis need at least, so an edge
    // control shrinks before they fall below their minimums. Only minimums make anything
    // shrink: without them every control keeps its size, as it always has.
    auto reserved = [&](std::size_t after, bool vertical) {
        int need = 0;
        for (std::size_t j = 0; j < children.size(); ++j) {
            const TControl* c = children[j];
            const bool edge = vertical ? (shown(c, alTop) || shown(c, alBottom))
                                       : (shown(c, alLeft) || shown(c, alRight));
            const int minimum = vertical ? c->Constraints().MinHeight : c->Constraints().MinWidth;
            // An edge control without a minimum (a splitter, say) keeps its size.
            if (edge && j > after)
                need += minimum > 0 ? minimum : (vertical ? c->m_wantedHeight : c->m_wantedWidth);
            else if (shown(c, alClient))
                need += minimum;
        }
        return need;
    };
    bool constrained[2] = { false, false };
    for (const TControl* c : children)
        if (c->Visible() && c->Align() != alNone) {
            constrained[0] = constrained[0] || c->Constraints().MinWidth > 0;
            constrained[1] = constrained[1] || c->Constraints().MinHeight > 0;
        }
    auto fitted = [&](const TControl* c, std::size_t i, bool vertical, int room) {
        // With no minimum on this axis among the visible aligned controls, each keeps its current
        // size.
        if (!constrained[vertical ? 1 : 0])
            return vertical ? c->Height() : c->Width();
        const int minimum = vertical ? c->Constraints().MinHeight : c->Constraints().MinWidth;
        const int need = reserved(i, vertical);
        const int size = vertical ? c->m_wantedHeight : c->m_wantedWidth;
        // For example, in a client 200 high, a top panel wanting 150 with no minimum, followed by
        // a client control with MinHeight 100, gets max(0, min(150, 200 - 100)) = 100. A minimum
        // above the room still wins.
        return std::max(minimum, std::min(size, room - need));
    };
    // The edges first, in the order top, bottom, left, right; whatever remains is the client's.
    for (TAlign align : { alTop, alBottom, alLeft, alRight, alClient }) {
        // Within each kind, controls are placed in list order.
        for (std::size_t i = 0; i < children.size(); ++i) {
            TControl* c = children[i];
            if (!shown(c, align))
                continue;
            switch (align) {
            case alTop: {
                const int h = fitted(c, i, true, r.Height());
                c->SetBounds(r.Left, r.Top, r.Width(), h);
                // The remaining rectangle never turns inside out, so later controls get a size of
                // 0 at worst.
                r.Top = std::min(r.Bottom, r.Top + h);
                break;
            }
            case alBottom: {
                const int h = fitted(c, i, true, r.Height());
                c->SetBounds(r.Left, r.Bottom - h, r.Width(), h);
                r.Bottom = std::max(r.Top, r.Bottom - h);
                break;
            }
            case alLeft: {
                const int w = fitted(c, i, false, r.Width());
                c->SetBounds(r.Left, r.Top, w, r.Height());
                r.Left = std::min(r.Right, r.Left + w);
                break;
            }
            case alRight: {
                const int w = fitted(c, i, false, r.Width());
                c->SetBounds(r.Right - w, r.Top, w, r.Height());
                r.Right = std::max(r.Left, r.Right - w);
                break;
            }
            default:
                // Each client-aligned control gets the whole remaining rectangle, so several of
                // them overlap.
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            }
        }
    }
}

// ---- WindowAccess

bool WindowAccess::RecalcNonClient(TWinControl& c)
{
    TWinControl::WindowData& d = *c.m_window;
    if (!d.host)
        return false;
    TRect r { 0, 0, c.Width(), c.Height() };
    // The handler shrinks r to the client area; defaultNcCalcSize is the default.
    c.Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    // A handler may have destroyed the window.
    if (!d.host)
        return false;
    // The result is kept within the control, so borders wider than the control give an empty
    // client area, not a negative one.
    r.Left = std::clamp(r.Left, 0, c.Width());
    r.Top = std::clamp(r.Top, 0, c.Height());
    r.Right = std::clamp(r.Right, r.Left, c.Width());
    r.Bottom = std::clamp(r.Bottom, r.Top, c.Height());
    // Only the size counts: a client area that moved but kept its size reports no change.
    const bool changed = r.Width() != d.clientRect.Width() || r.Height() != d.clientRect.Height();
    d.clientRect = r;
    d.host->layoutChildren();
    return changed;
}

void WindowAccess::SendSize(TWinControl& c)
{
    const TRect r = c.ClientRect();
    // WM_SIZE carries the client width and height in LParam.
    c.Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
}

void WindowAccess::WindowLost(TWinControl& c)
{
    TWinControl::WindowData& d = *c.m_window;
    // Timers and the registry entry go with the handle, so FindControl no longer finds this
    // control.
    if (d.handle) {
        TimerQueue::KillAll(d.handle);
        g_windows.erase(d.handle);
    }
    d.host = nullptr;
    d.client = nullptr;
    d.handle = 0;
    // A drag on a scroll bar ends with the window.
    for (ScrollBarState& s : d.bars)
        s.tracking = false;
}

void WindowAccess::ApplyCursor(TWinControl& c, TCursor cursor)
{
    TWinControl::WindowData& d = *c.m_window;
    // The same cursor is not set twice unless cursorApplied was reset.
    if (!d.client || (d.cursorApplied && d.appliedCursor == cursor))
        return;
    // crDefault clears the widget's own cursor rather than setting one.
    if (cursor == crDefault)
        d.client->unsetCursor();
    else
        d.client->setCursor(toQCursor(cursor));
    d.appliedCursor = cursor;
    d.cursorApplied = true;
}

void WindowAccess::BoundsFromWindow(TWinControl& c, const QRect& geometry)
{
    // Only changes that came from outside (the window manager resizing a form) are news here;
    // SetBounds has moved the window itself already.
    const bool resized = geometry.width() != c.m_width || geometry.height() != c.m_height;
    // The fields are written directly, not through storeBounds, so wanted sizes stay as they are
    // and the parent is not realigned from here.
    c.m_left = geometry.x();
    c.m_top = geometry.y();
    c.m_width = geometry.width();
    c.m_height = geometry.height();
    if (resized) {
        RecalcNonClient(c);
        SendSize(c);
    }
}

void TWinControl::DefaultContextMenu(TMessage& m)
{
    // Only a menu with AutoPopup opens; otherwise the message goes to the parent, which handles it
    // the same way.
    if (TPopupMenu* menu = PopupMenu(); menu && menu->AutoPopup()) {
        // From the keyboard the menu drops from the control's top-left corner.
        const TPoint at = m.LParam == -1 ? ClientToScreen({ 0, 0 }) : PointFromLParam(m.LParam);
        menu->SetPopupComponent(this);
        menu->Popup(at.X, at.Y);
        m.Result = 1;
    } else if (Parent())
        m.Result = Parent()->Perform(m.Msg, m.WParam, m.LParam);
}

// ---- windows by handle

TWinControl* FindControl(HWND handle)
{
    // Off the main thread no control is found, since the registry is for the main thread only.
    if (!handle || !IsMainThread())
        return nullptr;
    auto it = g_windows.find(handle);
    return it == g_windows.end() ? nullptr : it->second;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!handle)
        return 0;
    if (IsMainThread()) {
        // On the main thread the message goes straight to Perform; a handle with no window gives
        // 0.
        TWinControl* c = FindControl(handle);
        return c ? c->Perform(msg, wParam, lParam) : 0;
    }
    LRESULT result = 0;
    // The handler's failures belong to the GUI, not to the worker that asked.
    RunInMainThread([&] {
        GuardedCall([&] {
            if (TWinControl* c = FindControl(handle))
                result = c->Perform(msg, wParam, lParam);
        });
    });
    return result;
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is not posted and gives false.
    return handle && PostToMessageLoop(handle, msg, wParam, lParam);
}

TPoint GetCursorPos()
{
    // A synthetic pointer, when there is one, comes before the real cursor.
    if (TPoint p; SyntheticPointer(p))
        return p;
    // Without the GUI the position is (0,0).
    if (!HasQtGui())
        return {};
    const QPoint p = QCursor::pos();
    return { p.x(), p.y() };
}

void SetCursorPos(TPoint p)
{
    if (HasQtGui())
        QCursor::setPos(p.X, p.Y);
}

int GetSystemMetrics(int index)
{
    if (!HasQtGui())
        return 0;
    QStyle* style = QApplication::style();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 0;
        return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        // Scroll-bar sizes come from the style, with a fixed fallback when there is none.
        return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        // Double-click and drag thresholds both use Qt's start-drag distance.
        return QApplication::startDragDistance();
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return style ? style->pixelMetric(QStyle::PM_IndicatorWidth) : 13;
    // Any other index gives 0.
    default:
        return 0;
    }
}

int WheelScrollLines()
{
    // Three lines when the GUI is not running.
    return HasQtGui() ? QApplication::wheelScrollLines() : 3;
}
