// The memo: several lines of text the user types.
#pragma once

#include "platform/TNativeControl.h"

#include <string>

// Text holds UTF-8 with lines ended by "\n". A change by the user or by SetText runs OnChange.
// Return starts a new line unless WantReturns is off, and then goes to the form's default
// button like Escape does; Tab types a tab only with WantTabs, else it moves on. Keys,
// characters and the clipboard reach the control first (see TNativeControl). Main thread only.
class TMemo : public TNativeControl {
public:
    explicit TMemo(TComponent* owner);

    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string value);

    bool ReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool value);
    // Long lines break at the control's edge; off, they scroll sideways.
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool WantReturns() const noexcept { return m_wantReturns; }
    void SetWantReturns(bool value) noexcept { m_wantReturns = value; }
    bool WantTabs() const noexcept { return m_wantTabs; }
    void SetWantTabs(bool value) noexcept { m_wantTabs = value; }
    // The most characters (code points) the user may type or paste, 0 for no limit; a paste is
    // cut at the limit.
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int value) noexcept { m_maxLength = value < 0 ? 0 : value; }
    // The selection in UTF-16 units, as TEdit's.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int value);
    void SetSelLength(int value);
    void SelectAll();

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;

private:
    friend class MemoAccess;
    void edited(std::string text);

    std::string m_text;
    int m_maxLength = 0;
    bool m_readOnly = false;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
};
