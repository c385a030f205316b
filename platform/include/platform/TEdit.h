// The edit box: one line of text the user types.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// Text holds 8-bit text. Text set by the program reads back byte for byte until the user types
// (a text that is not UTF-8 shows replacement characters meanwhile); what the user types is
// UTF-8. A change by the user or by SetText runs OnChange. Return and Escape go on to the form's
// default and cancel buttons. Keys, characters and the clipboard reach the control first (see
// TNativeControl). Main thread only.
class TEdit : public TNativeControl {
public:
    explicit TEdit(TComponent* owner);

    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string value);

    // Room in pixels kept free left and right of the text (for buttons over the edge, say).
    int LeftMargin() const noexcept { return m_leftMargin; }
    int RightMargin() const noexcept { return m_rightMargin; }
    void SetMargins(int left, int right);
    // Shown for every character instead of the text, which then cannot be copied; 0 shows the
    // text.
    char16_t PasswordChar() const noexcept { return m_passwordChar; }
    void SetPasswordChar(char16_t value);
    // A Qt input mask ("" for none): the characters each place takes, the literals between them
    // and the blank shown for a place not yet filled.
    const std::string& EditMask() const noexcept { return m_editMask; }
    void SetEditMask(std::string value);
    bool ReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool value);
    // The text stands at the right end of the box (numbers and units).
    bool RightAligned() const noexcept { return m_rightAligned; }
    void SetRightAligned(bool value);
    // The most characters (code points) the user may type or paste, 0 for no limit. A paste is
    // cut at the limit; a longer text set by the program stays.
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int value);
    // The selection in UTF-16 units: where it starts (the caret when nothing is selected) and
    // how long it is.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int value);
    void SetSelLength(int value);
    void SelectAll();

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;

private:
    friend class EditAccess;
    void edited(std::string text);

    std::string m_text;
    std::string m_editMask;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_maxLength = 0;
    int m_selStart = 0;
    int m_selLength = 0;
    char16_t m_passwordChar = 0;
    bool m_readOnly = false;
    bool m_rightAligned = false;
};
