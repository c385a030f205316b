// The widgets behind a window: Qt's paint, mouse, wheel, key, focus, resize and scroll bar
// events become the layer's messages to the control. Every handler enters the program through
// GuardedCall, and checks after each message that the control still exists, since a handler
// may destroy it.
//
//   paint:  HostWidget  -> WM_NCPAINT (window canvas)
//           ClientWidget -> WM_ERASEBKGND, WM_PAINT (client canvas, clipped to the update area)
//   mouse:  ClientWidget -> WM_SETCURSOR, WM_*BUTTON*, WM_MOUSEMOVE (client coordinates)
//           HostWidget  -> WM_NCHITTEST, WM_NC*BUTTON*, WM_NCMOUSEMOVE (screen coordinates)
//   keys:   ClientWidget -> WM_(SYS)KEYDOWN, WM_CHAR per character, WM_(SYS)KEYUP
//   focus:  not here: WM_SETFOCUS, WM_KILLFOCUS, CM_ENTER and CM_EXIT come from Qt's
//           focus-change notice (FocusTracker.cpp)
//   files:  HostWidget (DragAcceptFiles) -> CM_QUERYDROPFILES while dragged over,
//           WM_DROPFILES once dropped (queued, after the drag has ended)
//   drags:  ClientWidget -> CM_DATADRAG (enter, over, leave, drop) while RegisterDragDrop
#include "CanvasImpl.h"
#include "DataDragPrivate.h"
#include "GuiPrivate.h"
#include "InputState.h"
#include "ScrollBarWidget.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/DroppedFiles.h"
#include "platform/TForm.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

namespace {

// The order matters: buttonMessage turns Press, Release and DoubleClick into offsets 0, 1 and 2.
// Move never reaches buttonMessage as a kind, since both mouse paths return before it.
enum MouseKind { Press, Release, DoubleClick, Move };

// Relies on the message layout where each button has three messages in a row (down, up, double
// click), left first. Example: right button released in the client area gives WM_LBUTTONDOWN + 1 *
// 3 + 1, which is WM_RBUTTONUP. Any other button gives 0, and every caller skips a zero message.
UINT buttonMessage(Qt::MouseButton button, MouseKind kind, bool nonClient)
{
    int index;
    switch (button) {
    case Qt::LeftButton:
        index = 0;
        break;
    case Qt::RightButton:
        index = 1;
        break;
    case Qt::MiddleButton:
        index = 2;
        break;
    default:
        return 0;
    }
    const UINT base = nonClient ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT offset = kind == Press ? 0 : kind == Release ? 1 : 2;
    return base + UINT(index) * 3 + offset;
}

// True while the window still belongs to a live control.
bool alive(HWND handle, TWinControl* control)
{
    // The handle is taken before a message is sent. If a handler destroyed the control, the handle
    // no longer leads back to this control, and the caller must stop touching it.
    return FindControl(handle) == control;
}

// Both wheel messages carry the key state in the low word of wParam, the delta in the high word
// and the pointer in screen coordinates. Example: a tilt left gives angleDelta (120, 0), so
// WM_MOUSEHWHEEL is sent with -120. Vertical goes first, and horizontal only if the control
// survived it.
void deliverWheel(TWinControl& control, QWheelEvent* event)
{
    UpdateInputState(event->buttons(), event->modifiers());
    const WPARAM keys = MouseKeysFromQt(event->buttons(), event->modifiers());
    const QPoint global = event->globalPosition().toPoint();
    const LPARAM where = MAKELPARAM(global.x(), global.y());
    const HWND handle = control.Handle();
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0)
        control.Perform(WM_MOUSEWHEEL, MAKEWPARAM(int(keys), delta.y()), where);
    // Qt counts a tilt to the left as positive; the controls count to the right.
    if (delta.x() != 0 && alive(handle, &control))
        control.Perform(WM_MOUSEHWHEEL, MAKEWPARAM(int(keys), -delta.x()), where);
}

} // namespace

// ---- HostWidget

HostWidget::HostWidget(TWinControl* control, QWidget* parent)
    : QWidget(parent)
    , m_control(control)
    , m_client(new ClientWidget(control, this))
{
    // The control paints every pixel itself through WM_NCPAINT and WM_PAINT, so Qt fills no
    // background first. Mouse tracking lets moves without a button reach the control. Focus given
    // to the host lands on the client widget, which receives the keys.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusProxy(m_client);
}

// Detaching first clears every control pointer and scroll bar connection, so nothing reached
// through WindowLost can route another message into this widget.
HostWidget::~HostWidget()
{
    if (m_control) {
        TWinControl* control = m_control;
        detach();
        WindowAccess::WindowLost(*control);
    }
}

// Once this runs, every handler here and in the client widget finds no control and returns. The
// scroll bars' actionTriggered connections are cut, so no late scrollAction runs.
void HostWidget::detach()
{
    m_control = nullptr;
    m_client->detach();
    for (QScrollBar* bar : m_bars)
        if (bar)
            bar->disconnect(this);
}

// Indexed by SB_HORZ or SB_VERT, the two slots that eventFilter walks. A bar is made on first
// need, hidden until layoutChildren places it. It takes no focus, so keys stay with the client.
// The filter routes its wheel and release events here.
QScrollBar* HostWidget::scrollBar(int bar)
{
    QScrollBar*& b = m_bars[bar];
    if (!b) {
        b = new ScrollBarWidget(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
        b->setContextMenuPolicy(Qt::NoContextMenu);
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        b->hide();
        connect(b, &QAbstractSlider::actionTriggered, this,
            [this, bar](int action) { GuardedCall([&] { scrollAction(bar, action); }); });
    }
    return b;
}

// Copies the control's scroll state into the Qt bar while its signals are blocked. Qt's maximum is
// the last top position, not the last item. Example: min 0, max 99, page 10 gives range 0..90 with
// page step 10. A page of 0 counts as 1, and the maximum never falls below the minimum.
void HostWidget::syncScrollBar(int bar)
{
    if (!m_control)
        return;
    const ScrollBarState& s = WindowAccess::Data(*m_control).bars[bar];
    // A bar never shown and never made stays unmade.
    if (!s.shown && !m_bars[bar])
        return;
    QScrollBar* b = scrollBar(bar);
    const QSignalBlocker block(b);
    const int page = std::max(1, int(s.page));
    b->setRange(s.min, std::max(s.min, s.max - page + 1));
    b->setPageStep(page);
    b->setSingleStep(1);
    // While the thumb is dragged, the stored position is not pushed back, so the thumb stays under
    // the pointer.
    if (!s.tracking)
        b->setValue(s.pos);
    b->setEnabled(s.enabled);
}

// Places the client widget at the client rectangle and the bars inside barArea, each one system
// scroll bar extent thick. When both bars show, the vertical one is shortened and the horizontal
// one shifted so that a square corner stays free. Example: area 0,0,200,100 with extent 16 and
// bars on the right gives vertical 184,0 16x84 and horizontal 0,84 184x16.
void HostWidget::layoutChildren()
{
    if (!m_control)
        return;
    TWinControl::WindowData& d = WindowAccess::Data(*m_control);
    m_client->setGeometry(toQRect(d.clientRect));
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    const TRect area = d.barArea;
    const bool h = d.bars[SB_HORZ].shown, v = d.bars[SB_VERT].shown;
    const bool left = d.params.ExStyle & WS_EX_LEFTSCROLLBAR;
    if (v) {
        QScrollBar* b = scrollBar(SB_VERT);
        b->setGeometry(left ? area.Left : area.Right - extent, area.Top, extent,
            area.Height() - (h ? extent : 0));
        b->show();
    } else if (m_bars[SB_VERT])
        m_bars[SB_VERT]->hide();
    if (h) {
        QScrollBar* b = scrollBar(SB_HORZ);
        b->setGeometry(area.Left + (left && v ? extent : 0), area.Bottom - extent,
            area.Width() - (v ? extent : 0), extent);
        b->show();
    } else if (m_bars[SB_HORZ])
        m_bars[SB_HORZ]->hide();
    // Synced after placing, since scrollBar may only now have made the bar.
    syncScrollBar(SB_HORZ);
    syncScrollBar(SB_VERT);
    // Repaints the frame, which includes the corner between two bars.
    update();
}

// Maps Qt's slider action to a scroll code. Other actions send nothing. A drag records the track
// position and marks the bar tracking. Every other action puts the thumb back where the control
// last put it, and the control moves it through its own answer.
void HostWidget::scrollAction(int bar, int action)
{
    if (!m_control)
        return;
    TWinControl* control = m_control;
    ScrollBarState& s = WindowAccess::Data(*control).bars[bar];
    QScrollBar* b = m_bars[bar];
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    if (code == SB_THUMBTRACK) {
        s.tracking = true;
        s.trackPos = b->sliderPosition();
    } else {
        // The control decides where the bar goes, through SetScrollInfo.
        const QSignalBlocker block(b);
        b->setSliderPosition(s.pos);
    }
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The high word carries the track position only for SB_THUMBTRACK; every other code sends 0
    // there.
    control->Perform(msg, MAKEWPARAM(code, code == SB_THUMBTRACK ? s.trackPos : 0), 0);
}

// Called on a button release over a bar. A finished drag sends SB_THUMBPOSITION while tracking is
// still set, then clears it. SB_ENDSCROLL follows in every case, and the bar is then synced to the
// control's final position.
void HostWidget::scrollReleased(int bar)
{
    if (!m_control)
        return;
    TWinControl* control = m_control;
    const HWND handle = control->Handle();
    ScrollBarState& s = WindowAccess::Data(*control).bars[bar];
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    if (s.tracking) {
        // As on the platform the layer stands in for, the track position stays readable
        // (GetScrollInfo, SIF_TRACKPOS) while the final position is handled.
        control->Perform(msg, MAKEWPARAM(SB_THUMBPOSITION, s.trackPos), 0);
        if (!alive(handle, control))
            return;
        // The state is looked up again here, after the message, and not read through s.
        WindowAccess::Data(*control).bars[bar].tracking = false;
    }
    control->Perform(msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    if (alive(handle, control))
        syncScrollBar(bar);
}

// Wheel events over a bar go to the control and are consumed, so the bar never scrolls on its own.
// A release is reported to the control but still passed on, so that Qt's slider finishes its own
// release.
bool HostWidget::eventFilter(QObject* watched, QEvent* event)
{
    for (int bar = 0; bar < 2; ++bar) {
        if (watched != m_bars[bar])
            continue;
        if (event->type() == QEvent::Wheel) {
            // The control scrolls itself on the wheel, wherever the pointer is.
            GuardedCall([&] {
                if (m_control)
                    deliverWheel(*m_control, static_cast<QWheelEvent*>(event));
            });
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            GuardedCall([&] { scrollReleased(bar); });
    }
    return QWidget::eventFilter(watched, event);
}

// Deactivation goes straight to the control. Activation is queued and checked again with
// isActiveWindow when it runs, so a window that lost activation meanwhile hears no WA_ACTIVE.
// Every event still goes on to QWidget.
bool HostWidget::event(QEvent* event)
{
    // A form's window stops or starts being the one the user works in. Qt tells the windows of
    // one switch in no fixed order; the activation waits for the loop, so that the window
    // losing out always hears first.
    if (event->type() == QEvent::WindowDeactivate && isWindow())
        GuardedCall([&] {
            if (m_control)
                m_control->Perform(WM_ACTIVATE, WA_INACTIVE);
        });
    if (event->type() == QEvent::WindowActivate && isWindow())
        QMetaObject::invokeMethod(
            this,
            [this] {
                GuardedCall([&] {
                    if (m_control && isActiveWindow())
                        m_control->Perform(WM_ACTIVATE, WA_ACTIVE);
                });
            },
            Qt::QueuedConnection);
    if (event->type() == QEvent::ApplicationPaletteChange)
        GuardedCall([&] {
            if (m_control)
                m_control->Perform(CM_SYSCOLORCHANGE);
        });
    return QWidget::event(event);
}

// Paints only the frame around the client widget. When the client covers the whole widget and no
// corner square shows, there is nothing to paint. The canvas only borrows the painter and is
// detached before the painter ends.
void HostWidget::paintEvent(QPaintEvent* event)
{
    GuardedCall([&] {
        if (!m_control)
            return;
        TWinControl* control = m_control;
        const TWinControl::WindowData& d = WindowAccess::Data(*control);
        const bool corner = d.bars[SB_HORZ].shown && d.bars[SB_VERT].shown;
        if (d.clientRect == TRect { 0, 0, width(), height() } && !corner)
            return;
        QPainter painter(this);
        TCanvas canvas;
        CanvasAccess::Lend(canvas, &painter, QPoint(0, 0), event->rect());
        control->Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&canvas), 0);
        CanvasAccess::Detach(canvas);
    });
}

// Every size or place change goes to the control as its new bounds, taken from the widget's
// geometry.
void HostWidget::resizeEvent(QResizeEvent*)
{
    GuardedCall([&] {
        if (m_control)
            WindowAccess::BoundsFromWindow(*m_control, geometry());
    });
}

void HostWidget::moveEvent(QMoveEvent*)
{
    GuardedCall([&] {
        if (m_control)
            WindowAccess::BoundsFromWindow(*m_control, geometry());
    });
}

void HostWidget::closeEvent(QCloseEvent* event)
{
    // The window stays: the form decides in Close whether it hides, goes or stays.
    event->ignore();
    GuardedCall([&] {
        if (m_control)
            m_control->Perform(WM_CLOSE);
    });
}

// Asks WM_NCHITTEST first; the hit code becomes the wParam of the non-client messages and the low
// word of WM_SETCURSOR. Coordinates are screen coordinates. A move sends WM_SETCURSOR then
// WM_NCMOUSEMOVE, checking after each message that the control lives.
void HostWidget::nonClientMouse(QMouseEvent* event, int kind)
{
    GuardedCall([&] {
        if (!m_control)
            return;
        TWinControl* control = m_control;
        const HWND handle = control->Handle();
        UpdateInputState(event->buttons(), event->modifiers());
        SetSyntheticPointer(nullptr);
        const QPoint global = event->globalPosition().toPoint();
        const LPARAM where = MAKELPARAM(global.x(), global.y());
        const LRESULT hit = control->Perform(WM_NCHITTEST, 0, where);
        if (!alive(handle, control))
            return;
        if (kind == Move) {
            control->Perform(WM_SETCURSOR, handle, MAKELPARAM(int(hit), WM_MOUSEMOVE));
            if (alive(handle, control))
                control->Perform(WM_NCMOUSEMOVE, WPARAM(hit), where);
            return;
        }
        // kind arrives as int from the four Qt handlers below; a button other than left, right or
        // middle sends nothing.
        if (const UINT msg = buttonMessage(event->button(), MouseKind(kind), true))
            control->Perform(msg, WPARAM(hit), where);
    });
}

void HostWidget::mousePressEvent(QMouseEvent* event)
{
    nonClientMouse(event, Press);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* event)
{
    nonClientMouse(event, Release);
}
void HostWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    nonClientMouse(event, DoubleClick);
}
void HostWidget::mouseMoveEvent(QMouseEvent* event)
{
    nonClientMouse(event, Move);
}

void HostWidget::wheelEvent(QWheelEvent* event)
{
    // Accepted at once, so that Qt does not pass the wheel on to a parent widget.
    event->accept();
    GuardedCall([&] {
        if (m_control)
            deliverWheel(*m_control, event);
    });
}

// Fills paths and the drop point, and returns true only if the control answers 0 to
// CM_QUERYDROPFILES. The point is moved from host to client coordinates. Example: a drop at 30,40
// with the client rect at left 2, top 20 gives 28,20. A window that does not accept drops, or a
// drag with no uri list or no paths, is refused without asking.
bool HostWidget::takesFiles(QDropEvent* event, std::vector<std::string>& paths, TPoint& point)
{
    if (!m_control || !acceptDrops() || !event->mimeData()
        || !event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        return false;
    // The raw bytes, not QUrl: a name that is not UTF-8 must keep its bytes.
    const QByteArray list = event->mimeData()->data(QStringLiteral("text/uri-list"));
    paths = FilePathsFromUriList(std::string_view(list.constData(), std::size_t(list.size())));
    if (paths.empty())
        return false;
    const QPoint at = event->position().toPoint();
    const TRect& client = WindowAccess::Data(*m_control).clientRect;
    point = { at.x() - client.Left, at.y() - client.Top };
    return m_control->Perform(CM_QUERYDROPFILES, 0, PointToLParam(point)) == 0;
}

void HostWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is answered like a move, so a window that refuses files never sees the drag start.
    dragMoveEvent(event);
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event)
{
    bool accepted = false;
    GuardedCall([&] {
        // While dragging only the answer counts; the paths and point are dropped each time.
        std::vector<std::string> paths;
        TPoint point;
        accepted = takesFiles(event, paths, point);
    });
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void HostWidget::dropEvent(QDropEvent* event)
{
    // Shared, so the queued call owns the paths and point until it has run, long after Qt's drop
    // event is gone.
    auto drop = std::make_shared<TDropFiles>();
    bool accepted = false;
    GuardedCall([&] { accepted = takesFiles(event, drop->Paths, drop->Point); });
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The window may ask and scan for long; the file manager must not wait for it. A window
    // gone meanwhile takes the call with it, and the drop goes with the call.
    QMetaObject::invokeMethod(
        this,
        [this, drop] {
            GuardedCall([&] {
                if (m_control)
                    m_control->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()), 0);
            });
        },
        Qt::QueuedConnection);
}

// ---- ClientWidget

ClientWidget::ClientWidget(TWinControl* control, HostWidget* host)
    : QWidget(host)
    , m_control(control)
{
    // Like the host, the client paints every pixel and tracks moves without a button. It takes no
    // focus itself and gets keys through the host's focus proxy.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

// Tab and Backtab are caught before QWidget::event, which would move the focus. A control that
// captures the keyboard or asks for tabs or all keys through WM_GETDLGCODE gets them as a plain
// key press. Otherwise Qt moves the focus.
bool ClientWidget::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Tab moves the focus unless the control asks for it.
            bool wanted = false;
            GuardedCall([&] {
                if (m_control)
                    wanted = m_control->KeyboardCapture()
                        || (m_control->Perform(WM_GETDLGCODE) & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
            });
            if (wanted) {
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

// Lends the painter to the control's own paint canvas, or to a local one when the control has
// none, clipped to the update region. The guard below detaches on every way out of the lambda,
// including an early return. WM_PAINT follows WM_ERASEBKGND only while the control still exists.
void ClientWidget::paintEvent(QPaintEvent* event)
{
    GuardedCall([&] {
        if (!m_control)
            return;
        TWinControl* control = m_control;
        const HWND handle = control->Handle();
        QPainter painter(this);
        TCanvas temporary;
        TCanvas* canvas = WindowAccess::PaintCanvas(*control);
        if (!canvas)
            canvas = &temporary;
        CanvasAccess::Lend(*canvas, &painter, QPoint(0, 0), event->rect(), event->region());
        // The control's own canvas goes with the control if a handler destroys it.
        struct Release {
            TCanvas* canvas;
            HWND handle;
            TWinControl* control;
            TCanvas* temporary;
            ~Release()
            {
                if (canvas == temporary || alive(handle, control))
                    CanvasAccess::Detach(*canvas);
            }
        } release { canvas, handle, control, &temporary };
        control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0);
        if (alive(handle, control))
            control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(canvas), 0);
    });
}

// Offers Return or Escape to the parent form's CM_DIALOGKEY before the focused control sees it.
// Any modifier but the keypad one rules it out, so keypad Enter still counts. A control that
// captures the keyboard or wants all keys keeps them. True means the form took the key.
bool OfferDialogKey(TWinControl& control, WORD vk, Qt::KeyboardModifiers mods, LPARAM keyData)
{
    if (vk != VK_RETURN && vk != VK_ESCAPE)
        return false;
    if ((mods & ~Qt::KeyboardModifiers(Qt::KeypadModifier)).toInt() != 0)
        return false;
    if (control.KeyboardCapture() || (control.Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
        return false;
    TForm* form = GetParentForm(control);
    return form && form->Perform(CM_DIALOGKEY, vk, keyData) != 0;
}

// Builds the key data word: a repeat count of 1, plus the repeat and key-up bits on release, the
// repeat bit on an auto repeat, and the Alt, extended and keypad bits as they apply.
LPARAM KeyDataFromQt(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    LPARAM keyData = 1;
    if (event.type() == QEvent::KeyRelease)
        keyData |= KF_REPEAT_BIT | KF_UP_BIT;
    else if (event.isAutoRepeat())
        keyData |= KF_REPEAT_BIT;
    if (mods & Qt::AltModifier)
        keyData |= KF_ALTDOWN_BIT;
    if (IsExtendedKey(event.key(), mods))
        keyData |= KF_EXTENDED_BIT;
    if (mods & Qt::KeypadModifier)
        keyData |= KF_KEYPAD_BIT;
    return keyData;
}

namespace {

// Sends client-coordinate messages. A move or press first sends WM_SETCURSOR with HTCLIENT and, in
// the high word, WM_MOUSEMOVE or the button-down message, and stops if that destroyed the control.
// Release and double click send only the button message.
void clientMouse(TWinControl* control, QMouseEvent* event, MouseKind kind)
{
    GuardedCall([&] {
        if (!control)
            return;
        const HWND handle = control->Handle();
        UpdateInputState(event->buttons(), event->modifiers());
        SetSyntheticPointer(nullptr);
        const WPARAM keys = MouseKeysFromQt(event->buttons(), event->modifiers());
        const QPoint p = event->position().toPoint();
        const LPARAM where = MAKELPARAM(p.x(), p.y());
        if (kind == Move || kind == Press) {
            control->Perform(WM_SETCURSOR, handle,
                MAKELPARAM(int(HTCLIENT),
                    kind == Move ? int(WM_MOUSEMOVE)
                                 : int(buttonMessage(event->button(), Press, false))));
            if (!alive(handle, control))
                return;
        }
        if (kind == Move) {
            control->Perform(WM_MOUSEMOVE, keys, where);
            return;
        }
        if (const UINT msg = buttonMessage(event->button(), kind, false))
            control->Perform(msg, keys, where);
    });
}

} // namespace

void ClientWidget::mousePressEvent(QMouseEvent* event)
{
    clientMouse(m_control, event, Press);
}
void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    clientMouse(m_control, event, Release);
}
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    clientMouse(m_control, event, DoubleClick);
}
void ClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    clientMouse(m_control, event, Move);
}

void ClientWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    GuardedCall([&] {
        if (m_control)
            deliverWheel(*m_control, event);
    });
}

// Order: input state, key down, the dialog key offer, WM_KEYDOWN or WM_SYSKEYDOWN, then one
// WM_CHAR per UTF-16 unit of the text. A key taken as a dialog key sends neither. Example: Alt+F
// sends only WM_SYSKEYDOWN, while Ctrl+Alt+E sends WM_KEYDOWN and then its characters. A key Qt
// cannot map still sends its characters.
void ClientWidget::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    GuardedCall([&] {
        if (!m_control)
            return;
        TWinControl* control = m_control;
        const HWND handle = control->Handle();
        const Qt::KeyboardModifiers mods = event->modifiers();
        UpdateInputState(QGuiApplication::mouseButtons(), mods);
        const WORD vk = VirtualKeyFromQt(event->key(), mods);
        const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
        if (vk)
            SetKeyDown(vk, true);
        // Alt without Ctrl makes a system key; Ctrl+Alt is how some keyboards type characters.
        const bool system = (alt && !ctrl) || vk == VK_MENU;
        const LPARAM keyData = KeyDataFromQt(*event);
        if (OfferDialogKey(*control, vk, mods, keyData))
            return;
        if (vk) {
            control->Perform(system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, keyData);
            if (!alive(handle, control))
                return;
        }
        // A system key types nothing.
        if (system)
            return;
        for (QChar ch : event->text()) {
            if (ch.unicode() == 0x7F) // Delete types nothing
                continue;
            control->Perform(WM_CHAR, ch.unicode(), keyData);
            if (!alive(handle, control))
                return;
        }
    });
}

// A key without a virtual key code sends nothing on release. A release is a system key by the same
// rule as the press.
void ClientWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    GuardedCall([&] {
        if (!m_control)
            return;
        const Qt::KeyboardModifiers mods = event->modifiers();
        UpdateInputState(QGuiApplication::mouseButtons(), mods);
        const WORD vk = VirtualKeyFromQt(event->key(), mods);
        if (!vk)
            return;
        SetKeyDown(vk, false);
        const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
        const bool system = (alt && !ctrl) || vk == VK_MENU;
        const LPARAM keyData = KeyDataFromQt(*event);
        m_control->Perform(system ? WM_SYSKEYUP : WM_KEYUP, vk, keyData);
    });
}

// Entering and leaving the client widget become CM_MOUSEENTER and CM_MOUSELEAVE, with no position.
void ClientWidget::enterEvent(QEnterEvent*)
{
    GuardedCall([&] {
        if (m_control)
            m_control->Perform(CM_MOUSEENTER);
    });
}

void ClientWidget::leaveEvent(QEvent*)
{
    GuardedCall([&] {
        if (m_control)
            m_control->Perform(CM_MOUSELEAVE);
    });
}

void ClientWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    GuardedCall([&] {
        if (!m_control)
            return;
        // From the keyboard the position is unknown to the receiver: -1, as the controls expect.
        const LPARAM where = event->reason() == QContextMenuEvent::Keyboard
            ? LPARAM(-1)
            : MAKELPARAM(event->globalPos().x(), event->globalPos().y());
        m_control->Perform(WM_CONTEXTMENU, m_control->Handle(), where);
    });
}

// Translates Qt's possible actions into allowed drop effects and the position into screen
// coordinates, asks the control through DeliverDataDrag, and turns the effect it returns back into
// a Qt action. No control or no drag data gives DROPEFFECT_NONE, which ignores the event.
void ClientWidget::dataDrag(QDropEvent* event, TDataDragMessage what)
{
    std::uint32_t effect = DROPEFFECT_NONE;
    GuardedCall([&] {
        if (!m_control || !m_dragData)
            return;
        UpdateInputState(event->buttons(), event->modifiers());
        std::uint32_t allowed = 0;
        const Qt::DropActions actions = event->possibleActions();
        if (actions & Qt::CopyAction)
            allowed |= DROPEFFECT_COPY;
        if (actions & Qt::MoveAction)
            allowed |= DROPEFFECT_MOVE;
        if (actions & Qt::LinkAction)
            allowed |= DROPEFFECT_LINK;
        const QPoint global = mapToGlobal(event->position().toPoint());
        effect = DeliverDataDrag(*m_control, what, m_dragData, { global.x(), global.y() },
            std::uint32_t(MouseKeysFromQt(event->buttons(), event->modifiers())), allowed);
    });
    const Qt::DropAction action = DropActionFromEffect(effect);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void ClientWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag's data is read once on entry and kept for the moves, leave and drop that follow.
    m_dragData = DataFromMime(event->mimeData());
    dataDrag(event, ddEnter);
    // The window follows the drag even where it would refuse a drop.
    event->accept();
}

void ClientWidget::dragMoveEvent(QDragMoveEvent* event)
{
    dataDrag(event, ddOver);
}

void ClientWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    // Qt's leave event has no position, so the cursor's place is used, with no keys and no
    // effects.
    GuardedCall([&] {
        if (m_control && m_dragData)
            DeliverDataDrag(*m_control, ddLeave, m_dragData, GetCursorPos(), 0, 0);
    });
    m_dragData.reset();
}

void ClientWidget::dropEvent(QDropEvent* event)
{
    dataDrag(event, ddDrop);
    // The data is released after the drop, as after a leave, so the next drag starts afresh.
    m_dragData.reset();
}
