// The edit box: one line of text the user types.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// Text holds 8-bit text. Text set by the program reads back byte for byte until the user types
// (a text that is not UTF-8 shows replacement characters meanwhile); what the user types is
// UTF-8. A change by the user or by SetText runs OnChange. Return and Escape go on to the form's
// default and cancel buttons. Main thread only.
class TEdit : public TNativeControl {
public:
    explicit TEdit(TComponent* owner);

    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string value);

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;

private:
    friend class EditAccess;
    void edited(std::string text);

    std::string m_text;
};
