// The edit boxes with a button and their button parts.
#include "grid/CellEdit.h"

#include "grid/GlyphStrip.h"
#include "platform/FrameControls.h"
#include "platform/Messages.h"
#include "platform/TMenu.h"
#include "platform/TShapedWindow.h"
#include "platform/Themes.h"

namespace grid {

// ---- TCellSpeedButton

TCellSpeedButton::TCellSpeedButton(TComponent* owner)
    : TCustomControl(owner)
{
    // Default square face; inside TCellEditButton the alClient alignment replaces these bounds.
    SetBounds(0, 0, 18, 18);
    SetColor(clBtnFace);
}

// Each setter stores the value and invalidates, so the next Paint shows it; the caption is drawn
// only while no glyph is set.
void TCellSpeedButton::SetCaption(std::string value)
{
    m_caption = std::move(value);
    Invalidate();
}

void TCellSpeedButton::SetGlyph(const TBitmap& value)
{
    m_glyph = value;
    Invalidate();
}

// The value passes through GlyphCount before it is kept; Paint hands the kept count to GlyphWidth
// and DrawGlyph to pick one state's image.
void TCellSpeedButton::SetNumGlyphs(int value)
{
    m_numGlyphs = GlyphCount(value);
    Invalidate();
}

void TCellSpeedButton::SetFlat(bool value)
{
    m_flat = value;
    Invalidate();
}

void TCellSpeedButton::SetIsWinXP(bool value)
{
    m_isWinXP = value;
    Invalidate();
}

// The hot flag follows mouse enter and leave and only changes the themed look; every message still
// reaches the base handler.
void TCellSpeedButton::WndProc(TMessage& message)
{
    if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
        m_hot = message.Msg == CM_MOUSEENTER;
        Invalidate();
    }
    TCustomControl::WndProc(message);
}

// Fills the face, then draws the frame as a themed element when m_isWinXP is set and themes are
// enabled, otherwise as a frame control, and then either the glyph or the caption, moved one pixel
// when pressed.
void TCellSpeedButton::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(r);
    if (m_isWinXP && ThemeServices().ThemesEnabled()) {
        ThemeServices().DrawElement(canvas, ThemedPart::PushButton, m_down ? 3 : m_hot ? 2 : 1, r);
    } else {
        TFrameControlStates states;
        if (m_down)
            states.Include(fcsPushed);
        if (m_flat)
            states.Include(fcsFlat);
        if (!Enabled())
            states.Include(fcsInactive);
        DrawFrameControl(canvas, r, TFrameControlKind::PushButton, states);
    }
    // Pressed, the face moves one pixel down and right.
    const int shift = m_down ? 1 : 0;
    if (!m_glyph.Empty()) {
        const TGlyphState state = !Enabled() ? TGlyphState::Disabled
            : m_down                         ? TGlyphState::Pressed
                                             : TGlyphState::Up;
        // Centred on one state's width: an 18-pixel face with a 10-pixel glyph puts it at x 4, or
        // 5 when pressed.
        const int w = GlyphWidth(m_glyph, m_numGlyphs);
        DrawGlyph(canvas, m_glyph, m_numGlyphs, state, (r.Width() - w) / 2 + shift,
            (r.Height() - m_glyph.Height()) / 2 + shift);
        // A glyph replaces the caption; the two are never drawn together.
        return;
    }
    if (m_caption.empty())
        return;
    // Clear brush so the text does not paint over the frame just drawn.
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(bsClear);
    TRect text(r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift);
    canvas.DrawText(m_caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Only a left press on an enabled button goes down; capturing the mouse lets the release reach
// MouseUp even outside the button, so m_down gets cleared.
void TCellSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    m_down = true;
    SetMouseCapture(true);
    Invalidate();
}

void TCellSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    // A release with no press recorded, such as one that started while disabled, changes nothing.
    if (button != mbLeft || !m_down)
        return;
    // The control's own release runs Click when the press and release were inside.
    m_down = false;
    SetMouseCapture(false);
    Invalidate();
}

// ---- TCellEditButton

TCellEditButton::TCellEditButton(TComponent* owner)
    : TCustomControl(owner)
    , m_button(new TCellSpeedButton(this))
{
    // The inner speed button fills this control, so these bounds set the button's size too.
    SetBounds(0, 0, 20, 25);
    m_button->SetParent(this);
    m_button->SetAlign(alClient);
    // Forwards the inner button's click with this control as sender; with no handler set the click
    // does nothing.
    m_button->OnClick = [this](TObject&) {
        if (OnClick)
            OnClick(*this);
    };
}

// ---- TCellEditBtn

TCellEditBtn::TCellEditBtn(TComponent* owner)
    : TEdit(owner)
    , m_button(new TCellEditButton(this))
{
    SetText("0");
    // Placeholder bounds; LayoutParts at the end of the constructor sets the real ones.
    m_button->SetBounds(0, 0, 18, 18);
    m_button->SetParent(this);
    m_button->SetFocusControl(this);
    m_button->OnClick = [this](TObject&) { ButtonClick(); };
    LayoutParts();
}

void TCellEditBtn::SetButtonWidth(int value)
{
    // Negative widths and the current width are ignored; 0 is allowed and leaves no room for the
    // button.
    if (value < 0 || value == m_buttonWidth)
        return;
    m_buttonWidth = value;
    LayoutParts();
}

void TCellEditBtn::ButtonClick()
{
    if (OnClickBtn)
        OnClickBtn(*this);
}

// Filters editing messages before the edit sees them; returning early drops a message.
void TCellEditBtn::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
        // A text the user may not change gives nothing to paste into, cut from or clear.
        if (!m_editorEnabled || ReadOnly())
            return;
        break;
    case WM_CHAR:
        // With the editor off only the control characters that change nothing pass.
        if (!m_editorEnabled && (message.WParam >= 0x20 || message.WParam == VK_BACK)) {
            // Setting Result to 0 and skipping the base drops the character; a control character
            // such as Enter, Escape or Ctrl+C still reaches the edit.
            message.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TEdit::WndProc(message);
}

void TCellEditBtn::KeyDown(WORD& key, TShiftState shift)
{
    // F4 without modifiers works the button and is consumed by setting key to 0; the base handler
    // has already seen it.
    TEdit::KeyDown(key, shift);
    if (key == VK_F4 && shift.Empty()) {
        key = 0;
        ButtonClick();
    } else if ((key == VK_DELETE || key == VK_BACK) && !m_editorEnabled) {
        // The toolkit deletes on these keys without a character.
        key = 0;
    }
}

void TCellEditBtn::DoEnter()
{
    TEdit::DoEnter();
    // With auto-select on, entering the box selects all its text.
    if (m_autoSelect)
        SelectAll();
}

void TCellEditBtn::Resize()
{
    // Layout follows the base resize so the button keeps to the new client size.
    TEdit::Resize();
    LayoutParts();
}

// The button stands at the right edge over the full client height, and the right margin keeps
// typed text from running under it: client width 100 and button width 18 put the button at x 82 to
// 100 and the margin at 18 plus ExtraRightSpace.
void TCellEditBtn::LayoutParts()
{
    const int width = ClientWidth();
    m_button->SetBounds(width - m_buttonWidth, 0, m_buttonWidth, ClientHeight());
    SetMargins(LeftMargin(), m_buttonWidth + ExtraRightSpace());
}

// ---- TCellUnitEditBtn

// The unit text beside the button, in the edit's font and colour.
class TCellUnitLabel : public TCustomControl {
public:
    // Owned by the edit it belongs to; the reference is read at paint time for colour, font and
    // unit text, so changes show on the next paint.
    explicit TCellUnitLabel(TCellUnitEditBtn& edit)
        : TCustomControl(&edit)
        , m_edit(edit)
    {
    }

protected:
    void Paint() override
    {
        TCanvas& canvas = Canvas();
        canvas.Brush().SetColor(m_edit.Color());
        canvas.FillRect(ClientRect());
        canvas.Font().Assign(m_edit.Font());
        canvas.Brush().SetStyle(bsClear);
        TRect r = ClientRect();
        // Left-aligned, vertically centred single line; DT_NOPREFIX shows an "&" in a unit as
        // written.
        canvas.DrawText(m_edit.UnitID(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    TCellUnitEditBtn& m_edit;
};

// The label is made in the initializer, so it exists when the constructor body lays the parts out
// again.
TCellUnitEditBtn::TCellUnitEditBtn(TComponent* owner)
    : TCellEditBtn(owner)
    , m_label(new TCellUnitLabel(*this))
{
    m_label->SetParent(this);
    SetRightAlign(true);
    LayoutParts();
}

TCellUnitEditBtn::~TCellUnitEditBtn() = default;

void TCellUnitEditBtn::SetUnits(const TStringList& value)
{
    // The menu is rebuilt from this list at each button click, so only the label needs a repaint
    // here.
    m_units.Assign(value);
    m_label->Invalidate();
}

void TCellUnitEditBtn::SetUnitID(std::string value)
{
    m_unitID = std::move(value);
    m_label->Invalidate();
}

void TCellUnitEditBtn::SetUnitSpace(int value)
{
    // Negative space is kept as 0; the label's width is this value, so the parts are laid out
    // again.
    m_unitSpace = value < 0 ? 0 : value;
    LayoutParts();
    m_label->Invalidate();
}

TPopupMenu& TCellUnitEditBtn::UnitMenu()
{
    // Made on first use and owned by this edit; later calls return the same menu.
    if (!m_menu)
        m_menu = new TPopupMenu(this);
    return *m_menu;
}

void TCellUnitEditBtn::fillMenu()
{
    TPopupMenu& menu = UnitMenu();
    // Cleared and rebuilt each time, one item per unit in list order.
    menu.Items()->Clear();
    for (int i = 0; i < m_units.Count(); ++i) {
        auto* item = new TMenuItem(&menu);
        std::string caption;
        // A unit is shown as written: "&" marks no access key here.
        for (const char c : m_units[i]) {
            // For example "m&s" becomes the caption "m&&s".
            caption += c;
            if (c == '&')
                caption += '&';
        }
        item->SetCaption(caption);
        // The item keeps the index, not the text, and reads the list when clicked; if the list has
        // shrunk below it since, the click does nothing.
        item->OnClick = [this, i](TObject&) {
            if (i < m_units.Count())
                SetUnitID(m_units[i]);
        };
        menu.Items()->Add(item);
    }
}

void TCellUnitEditBtn::ButtonClick()
{
    // The base fires OnClickBtn first, so a handler can change the units before the menu is filled
    // from them.
    TCellEditBtn::ButtonClick();
    fillMenu();
    UnitMenu().SetPopupComponent(this);
    // The menu opens under the edit, 15 pixels in from its right: width 120 and height 22 give
    // client point (105, 22), turned into screen coordinates.
    const TPoint at = ClientToScreen(TPoint { Width() - 15, Height() });
    UnitMenu().Popup(at.X, at.Y);
}

void TCellUnitEditBtn::LayoutParts()
{
    TCellEditBtn::LayoutParts();
    // The label may not exist yet; then only the base layout runs.
    if (!m_label)
        return;
    const int right = ClientWidth() - ButtonWidth();
    // The label stands just left of the button: client width 100, button 18 and unit space 30 put
    // it at x 52 to 82.
    m_label->SetBounds(right - m_unitSpace, 0, m_unitSpace, ClientHeight());
}

} // namespace grid
