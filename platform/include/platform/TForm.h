// Forms: top-level windows with a caption, shown alone or modally.
#pragma once

#include "platform/EnumSet.h"
#include "platform/TControl.h"
#include "platform/TShortCut.h"

#include <functional>
#include <string>

class TMainMenu;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// Where a form goes when it is shown: where its bounds say, or centred on the screen or over
// the application's main form.
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };

// The buttons of the title bar. Without biSystemMenu there are none, not even the close box.
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = EnumSet<TBorderIcon>;

// Whether the window stays above the other windows of the desktop.
enum TFormStyle { fsNormal, fsStayOnTop };

// A top-level window. Closing the application's main form ends the message loop; closing a
// modal form ends ShowModal with mrCancel unless ModalResult was set. Return and Escape that the
// focused control does not ask for (WM_GETDLGCODE) come to the form as CM_DIALOGKEY, which it
// offers to its controls until one takes it: that is how default and cancel buttons work.
//
// A form may carry a menu bar (Menu), which takes the top of the window above the client area.
// Keys pressed anywhere in the form's window go to IsShortCut before the focused control sees
// them.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);

    // Applied each time the form is shown, and at once when the form shows already.
    TPosition Position() const noexcept { return m_position; }
    void SetPosition(TPosition value);
    TFormBorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const noexcept { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const noexcept { return m_formStyle; }
    void SetFormStyle(TFormStyle value);
    // Applied when the form shows, and at once while it shows. A form the user maximizes or
    // restores reports that state.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    // The bounds the form has, or would get back, in the normal state.
    TRect NormalBounds() const;
    // Sizes the form so that its client area gets the given size.
    void SetClientWidth(int value) { SetWidth(Width() - ClientWidth() + value); }
    void SetClientHeight(int value) { SetHeight(Height() - ClientHeight() + value); }
    // The smallest size of the window, frame and menu bar included: SetBounds keeps to it, and
    // the window system is told, so the user cannot drag the window smaller either. A window
    // smaller than a new minimum grows to it. (Limits written into Constraints() directly take
    // effect when the window is made or next sized.)
    void SetConstraints(const TSizeConstraints& value);

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool value) override;
    // Shows the form and brings it to the front.
    void Show() { SetVisible(true); }
    // Asks CloseQuery, then OnClose decides: hide (the default), free, or nothing.
    void Close();
    // Shows the form modally and runs the message loop until ModalResult is set or the form
    // closes; hides it and returns ModalResult. Raises EInvalidOperation for a visible form.
    TModalResult ShowModal();
    TModalResult ModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(TModalResult value) noexcept { m_modalResult = value; }
    bool Modal() const noexcept { return m_modal; }
    // Whether the form's window is the one the user works in now (the window system's active
    // window); false while another window, of this program or another, is.
    bool Active() const;
    // Frees the form once the handler running now has returned.
    void Release();
    // Shows the form as a popup: without a frame or a taskbar entry, its top-left corner at a
    // screen position, in front and active. It is no toolkit popup: it neither grabs the
    // input nor closes by itself; its owner closes it on OnDeactivate.
    void Popup(int screenLeft, int screenTop);
    bool IsPopup() const noexcept { return m_popup; }

    TMainMenu* Menu() const noexcept { return m_menu; }
    // Shows menu as the form's bar (taking it from another form that shows it); nullptr
    // removes the bar.
    void SetMenu(TMainMenu* menu);
    // The shortcut of the key, offered to the menu and then to the action lists the form owns;
    // true when one of them has it (and has run it, when enabled).
    virtual bool IsShortCut(WORD key, TShiftState shift);

    std::function<void(TObject& sender, bool& canClose)> OnCloseQuery;
    std::function<void(TObject& sender, TCloseAction& action)> OnClose;
    TNotifyEvent OnShow;
    // The form's window became the active one / another window did (WM_ACTIVATE).
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);
    virtual void DoShow();
    virtual void Activate();
    virtual void Deactivate();
    void Notification(TComponent* component, TOperation operation) override;

private:
    void applyFrame();
    void applyPosition();

    std::string m_caption;
    TPosition m_position = poDesigned;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons { biSystemMenu, biMinimize, biMaximize };
    TFormStyle m_formStyle = fsNormal;
    TModalResult m_modalResult = mrNone;
    TWindowState m_windowState = wsNormal;
    TRect m_normalBounds;
    bool m_modal = false;
    bool m_popup = false;
    TMainMenu* m_menu = nullptr;
};

// The form the control sits on (the outermost form among its parents, or the control itself
// when it is a form), or nullptr.
TForm* GetParentForm(TControl& control);
