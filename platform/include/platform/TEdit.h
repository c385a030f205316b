// The edit box: one line of text the user types.
#pragma once

#include "platform/TControl.h"

#include <memory>
#include <string>

// Text holds 8-bit text. Text set by the program reads back byte for byte until the user types
// (a text that is not UTF-8 shows replacement characters meanwhile); what the user types is
// UTF-8. A change by the user or by SetText runs OnChange. Return and Escape go on to the form's
// default and cancel buttons. Main thread only.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string value);

    void WndProc(TMessage& message) override;

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    friend class EditAccess;
    void edited(std::string text);
    void syncFont();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_text;
};
