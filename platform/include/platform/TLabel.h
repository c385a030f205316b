// The label: a line (or lines) of plain text on its parent.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// Shows Caption in its Font, transparent over the parent. With AutoSize (the default) it takes
// the size of its text whenever the caption or the font changes, keeping its top-left corner.
// The text is shown as it stands: no markup, and "&" is an ordinary character. Main thread only.
class TLabel : public TNativeControl {
public:
    explicit TLabel(TComponent* owner);

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool value);

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;

private:
    void adjustSize();

    std::string m_caption;
    bool m_autoSize = true;
};
