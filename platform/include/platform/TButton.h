// The push button.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// A push button with Caption ("&" marks the access key). Clicking it (mouse, Space, or Return
// while it has the focus) runs Click: a ModalResult other than mrNone goes to the parent form
// first, then OnClick runs, which may still change the form's ModalResult. Return anywhere on
// the form clicks the Default button, Escape the Cancel button, unless the focused control asks
// for the key. Main thread only.
class TButton : public TNativeControl {
public:
    explicit TButton(TComponent* owner);

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    TModalResult ModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(TModalResult value) noexcept { m_modalResult = value; }
    bool Default() const noexcept { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const noexcept { return m_cancel; }
    void SetCancel(bool value) noexcept { m_cancel = value; }

    void Click() override;
    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;

private:
    std::string m_caption;
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};
