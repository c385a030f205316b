// The check box.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// A box with Caption ("&" marks the access key) that the user ticks and unticks. Checked holds
// its state with or without a window; a change by the user or by SetChecked runs OnClick.
// Main thread only.
class TCheckBox : public TNativeControl {
public:
    explicit TCheckBox(TComponent* owner);

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    bool Checked() const noexcept { return m_checked; }
    void SetChecked(bool value);

protected:
    void CreateWnd() override;

private:
    std::string m_caption;
    bool m_checked = false;
};
