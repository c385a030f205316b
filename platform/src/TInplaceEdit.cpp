// The layer's own single-line editor: the text, the caret and their keys, and its painting.
#include "platform/TInplaceEdit.h"

#include "platform/Strings.h"

#include <algorithm>

TInplaceEdit::TInplaceEdit(TComponent* owner)
    : TCustomControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
}

std::string TInplaceEdit::Text() const
{
    return Utf16ToUtf8(m_text);
}

void TInplaceEdit::SetText(std::string_view text)
{
    m_text = Utf8ToUtf16(text);
    m_caret = static_cast<int>(m_text.size());
    Invalidate();
    Change();
}

void TInplaceEdit::SetSelStart(int value)
{
    m_caret = std::clamp(value, 0, static_cast<int>(m_text.size()));
    Invalidate();
}

void TInplaceEdit::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TInplaceEdit::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE) {
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TCustomControl::WndProc(message);
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    const int size = static_cast<int>(m_text.size());
    switch (key) {
    case VK_LEFT:
        SetSelStart(m_caret - 1);
        break;
    case VK_RIGHT:
        SetSelStart(m_caret + 1);
        break;
    case VK_HOME:
        SetSelStart(0);
        break;
    case VK_END:
        SetSelStart(size);
        break;
    case VK_DELETE:
        if (m_caret < size) {
            m_text.erase(m_caret, 1);
            Invalidate();
            Change();
        }
        break;
    default:
        return;
    }
    key = 0;
}

void TInplaceEdit::KeyPress(char16_t& key)
{
    TCustomControl::KeyPress(key);
    if (key == 0)
        return;
    if (key == u'\b') {
        if (m_caret > 0) {
            m_text.erase(--m_caret, 1);
            Invalidate();
            Change();
        }
        key = 0;
        return;
    }
    // Control characters (Return, Escape, Tab) are the host's.
    if (key < u' ')
        return;
    m_text.insert(m_text.begin() + m_caret, key);
    ++m_caret;
    key = 0;
    Invalidate();
    Change();
}

void TInplaceEdit::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
    canvas.Font().Assign(Font());
    canvas.TextRect(client, 2, 2, std::u16string_view(m_text));
    if (Focused()) {
        const int x = 2 + canvas.TextWidth(std::u16string_view(m_text).substr(0, m_caret));
        canvas.Brush().SetColor(Font().Color());
        canvas.FillRect({ x, 1, x + 1, client.Bottom - 1 });
    }
}
