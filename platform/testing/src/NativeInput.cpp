// Toolkit-level input events for translation tests, sent straight to the control's widgets (to
// the Qt widget of a standard control, where the toolkit would deliver them).
#include "platform/testing/NativeInput.h"

#include "DataDragPrivate.h"
#include "GuiPrivate.h"
#include "InputState.h"
#include "WindowData.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

namespace {

// Each listed NativeKey maps to its Qt key code; any key not listed, Alt included, falls through
// the default case to Qt::Key_Alt.
int qtKey(NativeKey key)
{
    switch (key) {
    case NativeKey::A:
        return Qt::Key_A;
    case NativeKey::Z:
        return Qt::Key_Z;
    case NativeKey::C:
        return Qt::Key_C;
    case NativeKey::V:
        return Qt::Key_V;
    case NativeKey::X:
        return Qt::Key_X;
    case NativeKey::Digit1:
        return Qt::Key_1;
    case NativeKey::Left:
        return Qt::Key_Left;
    case NativeKey::Up:
        return Qt::Key_Up;
    case NativeKey::Right:
        return Qt::Key_Right;
    case NativeKey::Down:
        return Qt::Key_Down;
    case NativeKey::Home:
        return Qt::Key_Home;
    case NativeKey::End:
        return Qt::Key_End;
    case NativeKey::PageUp:
        return Qt::Key_PageUp;
    case NativeKey::PageDown:
        return Qt::Key_PageDown;
    case NativeKey::Insert:
        return Qt::Key_Insert;
    case NativeKey::Delete:
        return Qt::Key_Delete;
    case NativeKey::Backspace:
        return Qt::Key_Backspace;
    case NativeKey::Tab:
        return Qt::Key_Tab;
    case NativeKey::Backtab:
        return Qt::Key_Backtab;
    case NativeKey::Return:
        return Qt::Key_Return;
    case NativeKey::Enter:
        return Qt::Key_Enter;
    case NativeKey::Escape:
        return Qt::Key_Escape;
    case NativeKey::Space:
        return Qt::Key_Space;
    case NativeKey::F1:
        return Qt::Key_F1;
    case NativeKey::F2:
        return Qt::Key_F2;
    case NativeKey::F4:
        return Qt::Key_F4;
    case NativeKey::F12:
        return Qt::Key_F12;
    case NativeKey::Plus:
        return Qt::Key_Plus;
    case NativeKey::Minus:
        return Qt::Key_Minus;
    case NativeKey::Asterisk:
        return Qt::Key_Asterisk;
    case NativeKey::Slash:
        return Qt::Key_Slash;
    case NativeKey::Period:
        return Qt::Key_Period;
    case NativeKey::Comma:
        return Qt::Key_Comma;
    case NativeKey::Semicolon:
        return Qt::Key_Semicolon;
    case NativeKey::Shift:
        return Qt::Key_Shift;
    case NativeKey::Control:
        return Qt::Key_Control;
    default:
        return Qt::Key_Alt;
    }
}

// Each field adds its own flag, so any combination passes through, and an all-false set gives no
// modifiers at all.
Qt::KeyboardModifiers qtModifiers(NativeModifiers m)
{
    Qt::KeyboardModifiers out;
    if (m.Shift)
        out |= Qt::ShiftModifier;
    if (m.Ctrl)
        out |= Qt::ControlModifier;
    if (m.Alt)
        out |= Qt::AltModifier;
    if (m.Keypad)
        out |= Qt::KeypadModifier;
    return out;
}

// Left and Right map to themselves; every other button becomes the middle button.
Qt::MouseButton qtButton(NativeButton b)
{
    return b == NativeButton::Left ? Qt::LeftButton
        : b == NativeButton::Right ? Qt::RightButton
                                   : Qt::MiddleButton;
}

// What Qt does before it delivers a press from the window system (an event sent here is not
// one): the nearest widget from target outwards that takes the focus on a click gets it, unless
// one on the way has it already.
void giveClickFocus(QWidget* target, QPoint local)
{
    // Walks outward from the target while keeping local in w's coordinates: each step adds w's
    // position in its parent. For example, (5,5) in a child placed at (10,20) is tested as (15,25)
    // in the parent.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        QWidget* proxied = w;
        // Follows the focus proxy chain to the widget that would really take the focus; w and that
        // end widget must both accept click focus.
        while (proxied->focusProxy())
            proxied = proxied->focusProxy();
        const bool clickable = (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
            && (proxied->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
        if (w->isEnabled() && w->rect().contains(local) && clickable) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        // Stops at the top-level window, and also when the focus already lies on the chain, so a
        // click inside a focused widget's child leaves the focus where it is.
        if (w->isWindow() || proxied->hasFocus())
            return;
        local += w->pos();
    }
}

// The widget the last move went to.
QPointer<QWidget> g_underMouse;

// What Qt does when the pointer moves from one widget to another: the widgets it left hear of
// it, the innermost first, then those it entered, the outermost first (within their windows).
void crossTo(QWidget* target, QPoint local)
{
    // A move that stays within the same widget sends no crossing events.
    if (target == g_underMouse)
        return;
    // Lists w and its parents, innermost first, up to and including its window; a null w gives an
    // empty list. QPointer entries turn null if a handler deletes a widget, and the loops below
    // skip those.
    auto chain = [](QWidget* w) {
        std::vector<QPointer<QWidget>> widgets;
        for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
            widgets.emplace_back(w);
        return widgets;
    };
    const auto from = chain(g_underMouse), to = chain(target);
    // The new widget is recorded before any event goes out, so a move sent from inside a Leave or
    // Enter handler starts from it.
    g_underMouse = target;
    auto among = [](const std::vector<QPointer<QWidget>>& widgets, const QWidget* w) {
        return std::find(widgets.begin(), widgets.end(), w) != widgets.end();
    };
    // The from chain runs from the widget outwards, which gives the innermost-first order for
    // Leave. A widget found in both chains was left and re-entered by neither, so it hears
    // nothing.
    for (const QPointer<QWidget>& w : from) {
        if (w && !among(to, w)) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(w, &leave);
        }
    }
    // The global point is computed once. Each entered widget gets it mapped into its own
    // coordinates, used for both the local and the scene position of its Enter event.
    const QPoint global = target->mapToGlobal(local);
    // Reverse iteration over the inward-listed chain gives the outermost-first order for Enter.
    for (auto it = to.rbegin(); it != to.rend(); ++it) {
        QWidget* w = *it;
        if (w && !among(from, w)) {
            QEnterEvent enter(QPointF(w->mapFromGlobal(global)), QPointF(w->mapFromGlobal(global)),
                QPointF(global));
            QApplication::sendEvent(w, &enter);
        }
    }
}

void sendMouse(QWidget* target, NativeMouseAction action, NativeButton button, QPoint local,
    Qt::KeyboardModifiers mods)
{
    // Any action other than press, release or double click is sent as a move.
    const QEvent::Type type = action == NativeMouseAction::Press ? QEvent::MouseButtonPress
        : action == NativeMouseAction::Release                   ? QEvent::MouseButtonRelease
        : action == NativeMouseAction::DoubleClick               ? QEvent::MouseButtonDblClick
                                                                 : QEvent::MouseMove;
    // A move names no button. The held set is the buttons down after the event, so a left release
    // reports button Left with no buttons held, while a left press reports Left in both.
    const Qt::MouseButton which
        = action == NativeMouseAction::Move ? Qt::NoButton : qtButton(button);
    const Qt::MouseButtons held
        = action == NativeMouseAction::Press || action == NativeMouseAction::DoubleClick
        ? Qt::MouseButtons(which)
        : Qt::MouseButtons();
    // The focus moves before the press is delivered, so the press handler already sees the focused
    // widget.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        giveClickFocus(target, local);
    // Crossing events can delete the target, so the guard stops the move from being sent to a
    // freed widget.
    if (type == QEvent::MouseMove) {
        const QPointer<QWidget> guard(target);
        crossTo(target, local);
        if (!guard)
            return;
    }
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), which, held, mods);
    QApplication::sendEvent(target, &event);
}

// The widget that gets the control's keys: the Qt widget of a standard control, which takes
// the focus for it, or the client widget.
QWidget* keyTarget(TWinControl& control)
{
    // Only one level of focus proxy is followed from the client widget.
    QWidget* client = WindowAccess::Data(control).client;
    return client->focusProxy() ? client->focusProxy() : client;
}

// Where the toolkit delivers a key pressed while the control has the focus: to a widget that
// holds the keyboard (outside a popup, which keeps its own keys), else to the control's widget.
QWidget* keyReceiver(TWinControl& control)
{
    // A widget that grabbed the keyboard gets the keys, unless its window is a popup; then the
    // keys go to the control as usual.
    QWidget* grabber = QWidget::keyboardGrabber();
    if (grabber && grabber->window()->windowType() != Qt::Popup)
        return grabber;
    return keyTarget(control);
}

// The widget under a client position, as Qt would deliver a click there: the Qt widget of a
// standard control, or the client widget itself (never the window of a child control).
QWidget* mouseTarget(TWinControl& control, QPoint& local)
{
    // childAt finds the deepest child under the point. If a HostWidget lies between it and the
    // client, the client itself is returned with local unchanged. Otherwise local is rewritten in
    // place into the found widget's coordinates, so callers must pass a point they expect to
    // change.
    QWidget* client = WindowAccess::Data(control).client;
    QWidget* w = client->childAt(local);
    for (QWidget* p = w; p && p != client; p = p->parentWidget())
        if (dynamic_cast<HostWidget*>(p))
            return client;
    if (!w)
        return client;
    local = w->mapFrom(client, local);
    return w;
}

// Each DROPEFFECT bit maps on its own; DROPEFFECT_NONE or unknown bits give an empty action set.
Qt::DropActions qtActions(std::uint32_t effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

// Sends one enter at the first point, then a move for every point of the path (the first
// included), then a drop at the last point or a leave. The result is the effect the drop was
// accepted with, or DROPEFFECT_NONE. An empty path or a client that refuses drops sends nothing.
std::uint32_t sendDataDrag(TWinControl& control, const QMimeData& mime,
    const std::vector<TPoint>& path, std::uint32_t allowedEffects, NativeModifiers modifiers)
{
    control.HandleNeeded();
    QWidget* target = WindowAccess::Data(control).client;
    if (path.empty() || !target->acceptDrops())
        return DROPEFFECT_NONE;
    // The handle is taken before any event goes out. After each event, FindControl tells whether
    // the handler freed the control, and the sequence then stops.
    const HWND handle = control.Handle();
    const Qt::DropActions actions = qtActions(allowedEffects);
    const Qt::KeyboardModifiers mods = qtModifiers(modifiers);
    auto at = [](TPoint p) { return QPointF(p.X, p.Y); };
    QDragEnterEvent enter(at(path.front()).toPoint(), actions, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &enter);
    // The toolkit sends the window nothing more once it turned the drag away.
    if (!enter.isAccepted() || !FindControl(handle))
        return DROPEFFECT_NONE;
    bool accepted = false;
    for (TPoint p : path) {
        QDragMoveEvent move(at(p).toPoint(), actions, &mime, Qt::LeftButton, mods);
        QApplication::sendEvent(target, &move);
        if (!FindControl(handle))
            return DROPEFFECT_NONE;
        // Only the last move's answer counts. For example, with three points accepted at the first
        // two but ignored at the third, a leave is sent and DROPEFFECT_NONE is returned.
        accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    }
    if (!accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return DROPEFFECT_NONE;
    }
    QDropEvent drop(at(path.back()), actions, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &drop);
    // A refused drop gives DROPEFFECT_NONE even if the moves were accepted.
    return drop.isAccepted() ? EffectFromDropAction(drop.dropAction()) : DROPEFFECT_NONE;
}

} // namespace

void SendNativeKey(TWinControl& control, NativeKey key, NativeModifiers modifiers,
    std::u16string_view text, bool autoRepeat)
{
    control.HandleNeeded();
    // Keys go where keyReceiver finds them, which may be a keyboard grabber rather than the
    // control's own widget.
    QWidget* target = keyReceiver(control);
    // The same text rides on both the press and the release.
    const QString typed = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // The window system reports a modifier key with the modifiers as they were before it
    // changed; Qt turns that into the state after. Events made here follow the window system.
    const Qt::KeyboardModifiers own = key == NativeKey::Shift ? Qt::ShiftModifier
        : key == NativeKey::Control                           ? Qt::ControlModifier
        : key == NativeKey::Alt                               ? Qt::AltModifier
                                                              : Qt::NoModifier;
    // For Shift pressed with Shift set in modifiers, the press carries no Shift and the release
    // carries Shift. A key that is not a modifier has own = NoModifier, so both events carry the
    // modifiers unchanged.
    QKeyEvent press(QEvent::KeyPress, qtKey(key), qtModifiers(modifiers) & ~own, typed, autoRepeat);
    QApplication::sendEvent(target, &press);
    // Stops if the press handler freed the control.
    if (!FindControl(control.Handle()))
        return;
    QKeyEvent release(
        QEvent::KeyRelease, qtKey(key), qtModifiers(modifiers) | own, typed, autoRepeat);
    // The receiver is looked up again because the press handler may have changed which widget
    // holds the keyboard.
    QApplication::sendEvent(keyReceiver(control), &release);
}

void SendNativeText(TWinControl& control, std::u16string_view text)
{
    control.HandleNeeded();
    const HWND handle = control.Handle();
    // Each UTF-16 code unit is sent as its own press and release pair.
    for (char16_t c : text) {
        // The toolkit names a printable key by the character it gives without Shift, capitalised.
        const QChar typed(c);
        // 'a' gives Key_A with no modifiers, and 'A' gives Key_A with Shift. '1' and '!' keep
        // their own code because toUpper leaves them alone, and isUpper is false for them, so they
        // carry no Shift.
        const int key = typed.toUpper().unicode();
        const Qt::KeyboardModifiers mods = typed.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(typed));
        // The receiver is looked up for every event, since a handler may grab or release the
        // keyboard between characters.
        QApplication::sendEvent(keyReceiver(control), &press);
        if (!FindControl(handle))
            return;
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(typed));
        QApplication::sendEvent(keyReceiver(control), &release);
        if (!FindControl(handle))
            return;
    }
}

// The position is in client coordinates; mouseTarget picks the child widget and converts the point
// into that widget's coordinates.
void SendNativeMouse(TWinControl& control, NativeMouseAction action, NativeButton button,
    TPoint position, NativeModifiers modifiers)
{
    control.HandleNeeded();
    QPoint local(position.X, position.Y);
    QWidget* target = mouseTarget(control, local);
    sendMouse(target, action, button, local, qtModifiers(modifiers));
}

// The point goes to the host widget as given, in window coordinates, with no child lookup and no
// modifiers.
void SendNativeFrameMouse(
    TWinControl& control, NativeMouseAction action, NativeButton button, TPoint windowPosition)
{
    control.HandleNeeded();
    sendMouse(WindowAccess::Data(control).host, action, button,
        QPoint(windowPosition.X, windowPosition.Y), {});
}

namespace {
// A top-level window that belongs to no control. The QPointer turns null when the window is
// deleted, so ActivateForeignWindow then makes a new one.
QPointer<QWidget> g_foreignWindow;
} // namespace

void ActivateForeignWindow()
{
    // The window is created once and reused; each call shows it again at the same fixed place and
    // activates it.
    if (!g_foreignWindow) {
        g_foreignWindow = new QWidget(nullptr, Qt::Window);
        g_foreignWindow->setGeometry(600, 300, 100, 80);
    }
    g_foreignWindow->show();
    g_foreignWindow->activateWindow();
}

void CloseForeignWindow()
{
    // Deleting through a null QPointer does nothing, so calling this twice, or before any
    // activation, does no harm.
    delete g_foreignWindow.data();
}

// The wheel always goes to the client widget, with no child lookup. The angle deltas pass through
// in Qt's eighths of a degree, where 120 is one step of a common wheel. The pixel delta is empty
// and the direction is not inverted.
void SendNativeWheel(TWinControl& control, TPoint position, int angleDeltaX, int angleDeltaY,
    NativeModifiers modifiers)
{
    control.HandleNeeded();
    QWidget* target = WindowAccess::Data(control).client;
    const QPoint local(position.X, position.Y);
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(),
        QPoint(angleDeltaX, angleDeltaY), Qt::NoButton, qtModifiers(modifiers), Qt::NoScrollPhase,
        false);
    QApplication::sendEvent(target, &event);
}

void SendNativeScroll(TWinControl& control, int bar, NativeScroll action)
{
    control.HandleNeeded();
    QScrollBar* b = WindowAccess::Data(control).host->scrollBar(bar);
    // Any action not listed (Bottom included) moves the bar to its maximum.
    const QAbstractSlider::SliderAction a = action == NativeScroll::LineUp
        ? QAbstractSlider::SliderSingleStepSub
        : action == NativeScroll::LineDown ? QAbstractSlider::SliderSingleStepAdd
        : action == NativeScroll::PageUp   ? QAbstractSlider::SliderPageStepSub
        : action == NativeScroll::PageDown ? QAbstractSlider::SliderPageStepAdd
        : action == NativeScroll::Top      ? QAbstractSlider::SliderToMinimum
                                           : QAbstractSlider::SliderToMaximum;
    // triggerAction changes the value and emits the bar's signals, and their handlers can free the
    // control.
    b->triggerAction(a);
    if (!FindControl(control.Handle()))
        return;
    // A left-button release inside the bar at (1,1) follows, as the end of the click that would
    // have started the action.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1),
        QPointF(b->mapToGlobal(QPoint(1, 1))), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
}

namespace {

// Where the style draws the bar's thumb at position (in the bar), filled in as the bar fills
// its own style option.
QRect thumbInBar(QScrollBar* b, int position)
{
    // Fills the style option the way the bar fills its own, but with the thumb at the given
    // position rather than the current one.
    QStyleOptionSlider option;
    option.initFrom(b);
    option.orientation = b->orientation();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = b->minimum();
    option.maximum = b->maximum();
    // Positions out of range are clamped: 500 on a bar from 0 to 100 places the thumb as at 100.
    option.sliderPosition = std::clamp(position, b->minimum(), b->maximum());
    option.sliderValue = b->value();
    option.singleStep = b->singleStep();
    option.pageStep = b->pageStep();
    option.upsideDown = b->invertedAppearance();
    return b->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, b);
}

} // namespace

// Returns the thumb in client coordinates, or an empty rectangle while the bar is hidden.
TRect NativeThumbRect(TWinControl& control, int bar)
{
    control.HandleNeeded();
    QScrollBar* b = WindowAccess::Data(control).host->scrollBar(bar);
    if (!b->isVisible())
        return {};
    const QRect r = thumbInBar(b, b->sliderPosition());
    // The thumb's corner goes from bar coordinates through global ones into the client's. The far
    // edges add the width and height, so a 10×30 thumb at (200,40) gives {200, 40, 210, 70}.
    const QPoint at
        = WindowAccess::Data(control).client->mapFromGlobal(b->mapToGlobal(r.topLeft()));
    return { at.x(), at.y(), at.x() + r.width(), at.y() + r.height() };
}

// The steps run in order: the slider is held down, the pointer moves onto the thumb's new centre,
// then the position changes. Because the slider is down when the position changes, Qt reports it
// as a slider move.
void SendNativeThumbTrack(TWinControl& control, int bar, int position)
{
    control.HandleNeeded();
    QScrollBar* b = WindowAccess::Data(control).host->scrollBar(bar);
    b->setSliderDown(true);
    // The pointer goes with the thumb before the bar reports the move, as a drag moves both.
    QCursor::setPos(b->mapToGlobal(thumbInBar(b, position).center()));
    SetSyntheticPointer(nullptr);
    b->setSliderPosition(position);
}

// The release goes to the bar first. The slider is let go only if the control survived the
// release, since its handler may free the control.
void ReleaseNativeThumb(TWinControl& control, int bar)
{
    control.HandleNeeded();
    const HWND handle = control.Handle();
    QScrollBar* b = WindowAccess::Data(control).host->scrollBar(bar);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1),
        QPointF(b->mapToGlobal(QPoint(1, 1))), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
    if (FindControl(handle))
        b->setSliderDown(false);
}

// Tracks and then releases. The release is skipped if tracking freed the control.
void SendNativeThumbDrag(TWinControl& control, int bar, int position)
{
    control.HandleNeeded();
    const HWND handle = control.Handle();
    SendNativeThumbTrack(control, bar, position);
    if (FindControl(handle))
        ReleaseNativeThumb(control, bar);
}

// Only the shapes are compared, so any two bitmap cursors count as the same.
bool NativeCursorIs(TWinControl& control, TPoint position, TCursor cursor)
{
    control.HandleNeeded();
    QPoint local(position.X, position.Y);
    // A widget without a cursor of its own shows its parent's.
    return mouseTarget(control, local)->cursor().shape() == toQCursor(cursor).shape();
}

bool NativeAcceptsDrops(TWinControl& control)
{
    control.HandleNeeded();
    // Reads the host widget's flag, while data drags check the client's.
    return WindowAccess::Data(control).host->acceptDrops();
}

// Walks up from the client to the nearest widget that takes drops, stopping at the window. The
// point is mapped through the window into that widget's coordinates. Only an enter and a drop are
// sent, with no moves between them, and the result is false if either is refused.
bool SendNativeFileDrop(TWinControl& control, std::string_view uriList, TPoint position)
{
    control.HandleNeeded();
    QWidget* from = WindowAccess::Data(control).client;
    QWidget* target = from;
    while (target && !target->acceptDrops() && !target->isWindow())
        target = target->parentWidget();
    if (!target || !target->acceptDrops())
        return false;
    const QPoint at = from->mapTo(target->window(), QPoint(position.X, position.Y));
    const QPointF local = target->mapFrom(target->window(), at);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
        QByteArray(uriList.data(), static_cast<qsizetype>(uriList.size())));
    QDragEnterEvent enter(
        local.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

bool NativeStaysOnTop(TWinControl& form)
{
    form.HandleNeeded();
    // Reads the flag from the host widget's window flags.
    return WindowAccess::Data(form).host->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool NativeFrameless(TWinControl& form)
{
    form.HandleNeeded();
    return WindowAccess::Data(form).host->windowFlags().testFlag(Qt::FramelessWindowHint);
}

std::uint32_t SendNativeDataDrag(TWinControl& control, const std::shared_ptr<IDataObject>& data,
    const std::vector<TPoint>& path, std::uint32_t allowedEffects, NativeModifiers modifiers)
{
    // The data object is wrapped as MIME data for the shared drag sequence.
    const LayerMimeData mime(data);
    return sendDataDrag(control, mime, path, allowedEffects, modifiers);
}

std::uint32_t SendNativeDataDrag(TWinControl& control, const std::vector<NativeMimeFormat>& formats,
    const std::vector<TPoint>& path, std::uint32_t allowedEffects, NativeModifiers modifiers)
{
    QMimeData mime;
    // Each format's bytes are stored under its MIME type; when a type repeats, the later bytes
    // replace the earlier ones.
    for (const NativeMimeFormat& f : formats)
        mime.setData(QString::fromStdString(f.MimeType),
            QByteArray(f.Bytes.data(), static_cast<qsizetype>(f.Bytes.size())));
    return sendDataDrag(control, mime, path, allowedEffects, modifiers);
}
