// Forms: top-level windows with a caption, shown alone or modally.
#pragma once

#include "platform/TControl.h"

#include <functional>
#include <string>

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A top-level window. Closing the application's main form ends the message loop; closing a
// modal form ends ShowModal with mrCancel unless ModalResult was set.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);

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
    // Frees the form once the handler running now has returned.
    void Release();

    std::function<void(TObject& sender, bool& canClose)> OnCloseQuery;
    std::function<void(TObject& sender, TCloseAction& action)> OnClose;
    TNotifyEvent OnShow;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);
    virtual void DoShow();

private:
    std::string m_caption;
    TModalResult m_modalResult = mrNone;
    bool m_modal = false;
};
