// Forms: top-level windows, closing, modal showing and deferred freeing.
#include "platform/TForm.h"

#include "GuiPrivate.h"
#include "MenuPrivate.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/TAction.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

namespace {

// Offers a dialog key to the controls inside parent, depth first; true when one took it.
bool offerDialogKey(TWinControl& parent, TMessage& message)
{
    // Controls are asked in index order, each before its own children; the first nonzero result
    // from Perform ends the search.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (c->Perform(message.Msg, message.WParam, message.LParam) != 0)
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && offerDialogKey(*w, message))
            return true;
    }
    return false;
}

// Only bsSingle and bsDialog forms keep a fixed size.
bool fixedSize(TFormBorderStyle style)
{
    return style == bsSingle || style == bsDialog;
}

// Sees every key press of the application first. One in a form's window (whichever widget has
// the focus there, the menu bar included) is offered to the form's shortcuts; a shortcut's key
// goes no further. Popup menus and dialogs of the toolkit are windows of their own and keep
// their keys, and so does a control holding the keyboard.
class ShortCutFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses sent to widgets are looked at; every other event goes on untouched.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // A control holding the keyboard takes every key itself.
        if (watched == QWidget::keyboardGrabber())
            return false;
        // The key counts for the form whose host widget is the top-level window of the receiving
        // widget; a window of any other kind yields no form.
        auto* host = dynamic_cast<HostWidget*>(static_cast<QWidget*>(watched)->window());
        auto* form = host ? dynamic_cast<TForm*>(host->control()) : nullptr;
        if (!form)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const WORD vk = VirtualKeyFromQt(key->key(), key->modifiers());
        // Keys with no mapping, and lone Shift, Ctrl or Alt presses, never make a shortcut.
        if (vk == 0 || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
            return false;
        TShiftState shift;
        shift.Set(ssShift, key->modifiers() & Qt::ShiftModifier)
            .Set(ssCtrl, key->modifiers() & Qt::ControlModifier)
            .Set(ssAlt, key->modifiers() & Qt::AltModifier);
        bool handled = false;
        GuardedCall([&] {
            try {
                handled = form->IsShortCut(vk, shift);
            } catch (...) {
                // The shortcut was found and its command failed: the key is spent all the same.
                handled = true;
                // The rethrow hands the failure on to GuardedCall, while handled stays true.
                throw;
            }
        });
        if (handled)
            event->accept();
        // Returning true stops Qt from delivering the key to the widget.
        return handled;
    }
};

} // namespace

QObject* CreateShortCutFilter(QObject* parent)
{
    return new ShortCutFilter(parent);
}

TForm::TForm(TComponent* owner)
    : TWinControl(owner)
{
    // A form stays hidden until it is shown.
    m_visible = false;
    // A form does not take its parent's font.
    m_parentFont = false;
}

TForm::~TForm()
{
    Destroying();
    // The menu is detached before the handle goes, so it keeps no pointer to this form.
    if (m_menu)
        MenuAccess::SetForm(*m_menu, nullptr);
    m_menu = nullptr;
    DestroyHandle();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == m_menu)
        return;
    if (m_menu) {
        MenuAccess::SetForm(*m_menu, nullptr);
        RemoveFreeNotification(m_menu);
    }
    // A menu serves one form: if another form already has it, that form gives it up first.
    if (menu && menu->Form())
        menu->Form()->SetMenu(nullptr);
    m_menu = menu;
    if (menu) {
        // FreeNotification lets Notification clear m_menu if the menu is freed while still set
        // here.
        FreeNotification(menu);
        MenuAccess::SetForm(*menu, this);
        // If the window exists, the menu's bar goes in now; otherwise CreateWnd attaches it.
        if (HostWidget* host = WindowAccess::Data(*this).host)
            MenuAccess::WindowCreated(*menu, host);
    }
    // FrameChanged has the frame recomputed, so the WM_NCCALCSIZE branch places or drops the bar
    // and the client area moves.
    FrameChanged();
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_menu) {
        m_menu = nullptr;
        // While the form itself is being destroyed, its frame is not recomputed.
        if (!ComponentState().Contains(csDestroying))
            FrameChanged();
    }
    TWinControl::Notification(component, operation);
}

bool TForm::IsShortCut(WORD key, TShiftState shift)
{
    const TShortCut shortCut = ::ShortCut(key, shift);
    // A key and shift state that make no shortcut match nothing.
    if (shortCut == scNone)
        return false;
    // The menu is asked first, then each owned action list in component order; the first to take
    // the shortcut ends the search.
    if (m_menu && m_menu->IsShortCut(shortCut))
        return true;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TActionList*>(Components(i));
            list && list->IsShortCut(shortCut))
            return true;
    return false;
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Forms are always created as top-level windows.
    params.TopLevel = true;
}

void TForm::CreateWnd()
{
    TWinControl::CreateWnd();
    if (HostWidget* host = WindowAccess::Data(*this).host)
        host->setWindowTitle(QString::fromStdString(m_caption));
    // applyFrame needs the host, so it runs only after the base CreateWnd has made it.
    applyFrame();
    if (m_menu) {
        MenuAccess::WindowCreated(*m_menu, WindowAccess::Data(*this).host);
        // Recomputed once the bar exists, so the client area makes room for it.
        FrameChanged();
    }
}

void TForm::applyFrame()
{
    HostWidget* host = WindowAccess::Data(*this).host;
    if (!host)
        return;
    // For example, a bsDialog form with biSystemMenu and biMinimize gets Dialog, a title, the
    // system menu and the close button, but no minimize button, since dialogs skip those.
    Qt::WindowFlags flags
        = (m_borderStyle == bsDialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    // A tool window: no taskbar entry, yet it takes the activation a toolkit popup would not.
    if (m_popup)
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::FramelessWindowHint;
    else if (m_borderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else {
        flags |= Qt::WindowTitleHint;
        // Without a system menu a window has no title-bar buttons at all, not even close.
        if (m_borderIcons.Contains(biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (m_borderStyle != bsDialog && m_borderIcons.Contains(biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderStyle != bsDialog && m_borderIcons.Contains(biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Flags are set only when they differ, and a window that was shown is shown again after the
    // change.
    if (host->windowFlags() != flags) {
        // Qt hides a window whose flags change.
        const bool shown = host->isVisible();
        host->setWindowFlags(flags);
        if (shown)
            host->show();
    }
    // A fixed form is locked at its current size; a sizeable one gets its minimum from
    // Constraints, with negatives taken as 0, and no maximum.
    if (fixedSize(m_borderStyle))
        host->setFixedSize(Width(), Height());
    else {
        host->setMinimumSize(
            std::max(0, Constraints().MinWidth), std::max(0, Constraints().MinHeight));
        host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetConstraints(const TSizeConstraints& value)
{
    Constraints() = value;
    applyFrame();
    // Calling SetBounds with the same size lets it raise the form to the new minimum: a width of
    // 100 under a MinWidth of 150 becomes 150.
    if (Width() < value.MinWidth || Height() < value.MinHeight)
        SetBounds(Left(), Top(), Width(), Height());
}

void TForm::applyPosition()
{
    // A designed position, or running without a GUI, keeps the bounds as they were set.
    if (m_position == poDesigned || !HasQtGui())
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    // The area defaults to the primary screen's available geometry; with no screen it is the
    // form's own bounds, which leaves the form where it is.
    TRect over = screen ? fromQRect(screen->availableGeometry()) : BoundsRect();
    if (m_position == poMainFormCenter) {
        TForm* main = Application->MainForm();
        // The main form is used only when it is another form and visible; the screen then becomes
        // the one under its centre.
        if (main && main != this && main->Visible()) {
            over = main->BoundsRect();
            const QPoint centre(over.Left + over.Width() / 2, over.Top + over.Height() / 2);
            if (QScreen* s = QGuiApplication::screenAt(centre))
                screen = s;
        }
    }
    int left = over.Left + (over.Width() - Width()) / 2;
    int top = over.Top + (over.Height() - Height()) / 2;
    if (screen) {
        // A main form partly off the screen must not take its dialog along; a form larger than
        // the screen keeps its title bar in view.
        const TRect area = fromQRect(screen->availableGeometry());
        // For example, on an area 0 to 1920 wide with a 400-wide form, a left of -100 becomes 0
        // and a left of 1700 becomes 1520. A form wider than the area gets area.Left.
        left = std::max(area.Left, std::min(left, area.Right - Width()));
        top = std::max(area.Top, std::min(top, area.Bottom - Height()));
    }
    SetBounds(left, top, Width(), Height());
}

void TForm::SetPosition(TPosition value)
{
    m_position = value;
    // A hidden form takes its position when next shown, through SetVisible.
    if (HostWidget* host = WindowAccess::Data(*this).host; host && host->isVisible())
        applyPosition();
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    applyFrame();
}

void TForm::SetFormStyle(TFormStyle value)
{
    if (value == m_formStyle)
        return;
    m_formStyle = value;
    applyFrame();
}

void TForm::SetBorderIcons(TBorderIcons value)
{
    if (value == m_borderIcons)
        return;
    m_borderIcons = value;
    applyFrame();
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // Sizes below the minimum constraints are raised to the minimum.
    width = std::max(width, Constraints().MinWidth);
    height = std::max(height, Constraints().MinHeight);
    HostWidget* host = WindowAccess::Data(*this).host;
    const bool fixed = host && fixedSize(m_borderStyle);
    // A fixed-size window refuses every other size, the program's own included.
    if (fixed) {
        host->setMinimumSize(0, 0);
        host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TWinControl::SetBounds(left, top, width, height);
    // The host is read again after the base SetBounds, before the size is locked once more.
    if (fixed && (host = WindowAccess::Data(*this).host))
        host->setFixedSize(Width(), Height());
}

void TForm::SetCaption(std::string value)
{
    m_caption = std::move(value);
    if (HostWidget* host = WindowAccess::Data(*this).host)
        host->setWindowTitle(QString::fromStdString(m_caption));
    // The caption change is announced as CM_TEXTCHANGED.
    Perform(CM_TEXTCHANGED);
}

void TForm::SetVisible(bool value)
{
    HostWidget* host = WindowAccess::Data(*this).host;
    // Showing is skipped only if the window is already on screen; a form marked visible whose
    // window is not shown goes on to show it.
    if (value == Visible() && (!value || (host && host->isVisible())))
        return;
    TControl::SetVisible(value);
    if (value) {
        // The handle comes first so the host exists, and the position is set before the window
        // appears.
        HandleNeeded();
        applyPosition();
        host = WindowAccess::Data(*this).host;
        if (m_windowState == wsMaximized) {
            // The bounds are saved before maximizing so NormalBounds can return them.
            m_normalBounds = BoundsRect();
            host->showMaximized();
        } else if (m_windowState == wsMinimized)
            host->showMinimized();
        else
            host->show();
        // The offscreen platform of the tests has no stacking order to change.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            host->raise();
        // OnShow runs through DoShow after the window is activated.
        host->activateWindow();
        DoShow();
    } else if (host)
        host->hide();
}

TWindowState TForm::WindowState() const
{
    const HostWidget* host = WindowAccess::Data(const_cast<TForm&>(*this)).host;
    // While hidden, the stored state is returned; while shown, the window's own, which the user
    // may have changed.
    if (!host || !host->isVisible())
        return m_windowState;
    if (host->isMaximized())
        return wsMaximized;
    return host->isMinimized() ? wsMinimized : wsNormal;
}

void TForm::SetWindowState(TWindowState value)
{
    HostWidget* host = WindowAccess::Data(*this).host;
    const bool showing = host && host->isVisible();
    // The normal bounds are saved only on a move into maximized from another state, so maximizing
    // twice keeps the first bounds.
    if (value == wsMaximized && WindowState() != wsMaximized)
        m_normalBounds = BoundsRect();
    m_windowState = value;
    // A hidden form only stores the state; SetVisible applies it when the form is shown.
    if (!showing)
        return;
    if (value == wsMaximized)
        host->showMaximized();
    else if (value == wsMinimized)
        host->showMinimized();
    else
        host->showNormal();
}

TRect TForm::NormalBounds() const
{
    const HostWidget* host = WindowAccess::Data(const_cast<TForm&>(*this)).host;
    if (WindowState() == wsNormal)
        return BoundsRect();
    // Our own bounds from before we maximized the form; Qt's when the user did.
    if (m_normalBounds.IsEmpty() && host && host->isVisible() && !host->normalGeometry().isEmpty())
        return fromQRect(host->normalGeometry());
    return m_normalBounds;
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(*this);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(*this, action);
}

void TForm::Close()
{
    if (m_modal) {
        // ShowModal asks CloseQuery and OnClose once it sees the result.
        m_modalResult = mrCancel;
        return;
    }
    // CloseQuery may refuse, and OnClose may change the default caHide to caNone, caFree or
    // another action.
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the application whatever action OnClose chose, unless that action
    // is caNone.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caFree)
        Release();
    else
        Hide();
}

TModalResult TForm::ShowModal()
{
    // A form that is already visible or already in ShowModal cannot enter it.
    if (Visible() || m_modal)
        throw EInvalidOperation("Cannot make a visible window modal.");
    HandleNeeded();
    // The handle is kept so that the loop and Leave can tell, through FindControl, whether the
    // form was freed while shown.
    const HWND handle = Handle();
    WindowAccess::Data(*this).host->setWindowModality(Qt::ApplicationModal);
    m_modal = true;
    m_modalResult = mrNone;
    // Whatever ends the loop, the form is left hidden and modeless, if it still exists.
    struct Leave {
        TForm* form;
        HWND handle;
        ~Leave()
        {
            // A form that has been freed is left alone.
            if (FindControl(handle) != form)
                return;
            form->m_modal = false;
            form->Hide();
            if (HostWidget* host = WindowAccess::Data(*form).host)
                host->setWindowModality(Qt::NonModal);
        }
    } leave { this, handle };
    Show();
    TModalResult result = mrNone;
    for (;;) {
        // After messages are handled, each pass checks whether the form was freed, the application
        // ended or a modal result was set.
        Application->HandleMessage();
        if (FindControl(handle) != this)
            return result == mrNone ? mrCancel : result; // freed while it was shown
        result = m_modalResult;
        // On termination the pending result, or mrCancel, is returned without asking CloseQuery.
        if (Application->Terminated())
            return result == mrNone ? mrCancel : result;
        if (result == mrNone)
            continue;
        // A result, such as one set by Close, is let through only if CloseQuery agrees and OnClose
        // does not choose caNone.
        TCloseAction action = caHide;
        if (CloseQuery())
            DoClose(action);
        else
            action = caNone;
        if (action != caNone)
            return result;
        // A refused close clears the result and the form stays up: mrOk vetoed by OnCloseQuery
        // leaves m_modalResult at mrNone.
        m_modalResult = result = mrNone;
    }
}

bool TForm::Active() const
{
    const HostWidget* host = WindowAccess::Data(const_cast<TForm&>(*this)).host;
    // A form counts as active only while it is shown and is the active window.
    return host && host->isVisible() && host->isActiveWindow();
}

void TForm::Release()
{
    // Freeing is posted rather than done here, so the form outlives the handler that called
    // Release; CM_RELEASE in WndProc deletes it.
    PostMessage(Handle(), CM_RELEASE);
}

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CLOSE:
        // The window's close request goes through Close, so CloseQuery and OnClose run just as for
        // a close the program asks for.
        Close();
        break;
    case CM_RELEASE:
        // Nothing may touch the form after this; the break leaves at once.
        delete this;
        break;
    case CM_DIALOGKEY:
        // The result is 1 when some control inside the form took the key.
        message.Result = offerDialogKey(*this, message) ? 1 : 0;
        break;
    case WM_ACTIVATE:
        // WA_INACTIVE means deactivation; any other state means activation.
        if (LOWORD(message.WParam) == WA_INACTIVE)
            Deactivate();
        else
            Activate();
        break;
    case WM_NCCALCSIZE:
        TWinControl::WndProc(message);
        // The menu bar takes the top of the window; the client area starts below it.
        if (auto* rect = reinterpret_cast<TRect*>(message.LParam); rect && m_menu) {
            // For example, on a rect of 0,0,400,300 with a 20-high bar, the bar takes rows 0 to 20
            // and the client area starts at 20; a rect only 10 high gives the bar 10.
            const int height = std::min(MenuAccess::BarHeight(*m_menu), rect->Height());
            MenuAccess::PlaceBar(
                *m_menu, { rect->Left, rect->Top, rect->Right, rect->Top + height });
            rect->Top += height;
        }
        break;
    default:
        TWinControl::WndProc(message);
        break;
    }
}

void TForm::Popup(int screenLeft, int screenTop)
{
    // Only the first call makes the form a frameless tool window; later calls just move it and
    // show it at its current size.
    if (!m_popup) {
        m_popup = true;
        m_borderStyle = bsNone;
        applyFrame();
    }
    SetBounds(screenLeft, screenTop, Width(), Height());
    Show();
}

void TForm::Activate()
{
    if (OnActivate)
        OnActivate(*this);
}

void TForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(*this);
}

TForm* GetParentForm(TControl& control)
{
    TForm* form = nullptr;
    // The whole parent chain is walked and the last form found is kept, so a form inside another
    // form yields the outer one.
    for (TControl* c = &control; c; c = c->Parent())
        if (auto* f = dynamic_cast<TForm*>(c))
            form = f;
    return form;
}
