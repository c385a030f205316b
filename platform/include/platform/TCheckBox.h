// The check box.
#pragma once

#include "platform/TControl.h"

#include <memory>
#include <string>

// A box with Caption ("&" marks the access key) that the user ticks and unticks. Checked holds
// its state with or without a window; a change by the user or by SetChecked runs OnClick.
// Main thread only.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    ~TCheckBox() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    bool Checked() const noexcept { return m_checked; }
    void SetChecked(bool value);

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void syncFont();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_caption;
    bool m_checked = false;
};
