// A single-line text editor the layer draws itself: typing, Backspace and Delete, the caret keys.
// It knows nothing of where it sits; the string grid puts one over the cell it edits.
#pragma once

#include "platform/TCustomControl.h"

#include <string>
#include <string_view>

// Holds its text as UTF-16 (the caret steps by unit); Text reads it as UTF-8. Every change of
// the text fires OnChange. Main thread only.
class TInplaceEdit : public TCustomControl {
public:
    explicit TInplaceEdit(TComponent* owner);

    std::string Text() const;
    // Replaces the text and puts the caret at its end.
    void SetText(std::string_view text);
    // The caret, in UTF-16 units from the start.
    int SelStart() const noexcept { return m_caret; }
    void SetSelStart(int value);

    void WndProc(TMessage& message) override;

    TNotifyEvent OnChange;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void Paint() override;
    virtual void Change();

private:
    std::u16string m_text;
    int m_caret = 0;
};
