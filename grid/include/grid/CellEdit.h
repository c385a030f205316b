// Edit boxes with a button at their right end: TCellEditBtn (the button runs an action the
// owner sets), TCellUnitEditBtn (the button chooses a unit from a menu), and the button parts
// TCellEditButton and TCellSpeedButton. The grid shows them over cells for the edit-button and
// unit editor types; they work as well on any form.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCustomControl.h"
#include "platform/TEdit.h"
#include "platform/TStringList.h"

#include <memory>
#include <string>

class TPopupMenu;

namespace grid {

// A button that paints itself and never takes the focus, so the edit it serves keeps it: raised
// (or a flat frame), sunken while pressed, with its glyph or else its caption.
class TCellSpeedButton : public TCustomControl {
public:
    explicit TCellSpeedButton(TComponent* owner);

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    const TBitmap& Glyph() const noexcept { return m_glyph; }
    void SetGlyph(const TBitmap& value);
    // How many pictures (1 to 4) lie side by side in Glyph: up, disabled, pressed, held down
    // (GlyphStrip.h).
    int NumGlyphs() const noexcept { return m_numGlyphs; }
    void SetNumGlyphs(int value);
    bool Flat() const noexcept { return m_flat; }
    void SetFlat(bool value);
    // Drawn as the platform's themed button (hot while the mouse is over it).
    bool IsWinXP() const noexcept { return m_isWinXP; }
    void SetIsWinXP(bool value);
    bool Down() const noexcept { return m_down; }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TBitmap m_glyph;
    std::string m_caption;
    int m_numGlyphs = 1;
    bool m_flat = false;
    bool m_isWinXP = false;
    bool m_down = false;
    bool m_hot = false;
};

// The windowed button part of an edit button: one speed button over its whole area.
class TCellEditButton : public TCustomControl {
public:
    explicit TCellEditButton(TComponent* owner);

    TCellSpeedButton& Button() noexcept { return *m_button; }
    const TBitmap& Glyph() const noexcept { return m_button->Glyph(); }
    void SetGlyph(const TBitmap& value) { m_button->SetGlyph(value); }
    const std::string& ButtonCaption() const noexcept { return m_button->Caption(); }
    void SetButtonCaption(std::string value) { m_button->SetCaption(std::move(value)); }
    int NumGlyphs() const noexcept { return m_button->NumGlyphs(); }
    void SetNumGlyphs(int value) { m_button->SetNumGlyphs(value); }
    bool Flat() const noexcept { return m_button->Flat(); }
    void SetFlat(bool value) { m_button->SetFlat(value); }
    // The control the button works for; it keeps the focus.
    TWinControl* FocusControl() const noexcept { return m_focusControl; }
    void SetFocusControl(TWinControl* value) noexcept { m_focusControl = value; }

    TNotifyEvent OnClick;

private:
    TCellSpeedButton* m_button;
    TWinControl* m_focusControl = nullptr;
};

// An edit box with a button at its right end; the text stops before the button. The button, and
// F4 in the box, run ButtonClick (OnClickBtn). With EditorEnabled off the text is only read and
// the button is the way to change it. Paste and cut pass only while the text may be changed.
class TCellEditBtn : public TEdit {
public:
    explicit TCellEditBtn(TComponent* owner);

    TCellEditButton& EditButton() noexcept { return *m_button; }
    int ButtonWidth() const noexcept { return m_buttonWidth; }
    void SetButtonWidth(int value);
    const std::string& ButtonCaption() const noexcept { return m_button->ButtonCaption(); }
    void SetButtonCaption(std::string value) { m_button->SetButtonCaption(std::move(value)); }
    const TBitmap& Glyph() const noexcept { return m_button->Glyph(); }
    void SetGlyph(const TBitmap& value) { m_button->SetGlyph(value); }
    bool EditorEnabled() const noexcept { return m_editorEnabled; }
    void SetEditorEnabled(bool value) noexcept { m_editorEnabled = value; }
    bool RightAlign() const noexcept { return RightAligned(); }
    void SetRightAlign(bool value) { SetRightAligned(value); }
    bool IsWinXP() const noexcept { return m_button->Button().IsWinXP(); }
    void SetIsWinXP(bool value) { m_button->Button().SetIsWinXP(value); }
    // Selects the whole text when the box takes the focus.
    bool AutoSelect() const noexcept { return m_autoSelect; }
    void SetAutoSelect(bool value) noexcept { m_autoSelect = value; }

    // The button's action.
    virtual void ButtonClick();

    void WndProc(TMessage& message) override;

    TNotifyEvent OnClickBtn;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoEnter() override;
    void Resize() override;
    // Room kept right of the text besides the button.
    virtual int ExtraRightSpace() const { return 0; }
    // Places the button (and whatever stands beside it) after a change of size.
    virtual void LayoutParts();

private:
    TCellEditButton* m_button;
    int m_buttonWidth = 18;
    bool m_editorEnabled = true;
    bool m_autoSelect = true;
};

class TCellUnitLabel;

// An edit button for a number with a unit: the button drops down a menu of Units below the box,
// and the chosen one becomes UnitID, which shows in the UnitSpace pixels left of the button.
class TCellUnitEditBtn : public TCellEditBtn {
public:
    explicit TCellUnitEditBtn(TComponent* owner);
    ~TCellUnitEditBtn() override;

    const TStringList& Units() const noexcept { return m_units; }
    void SetUnits(const TStringList& value);
    const std::string& UnitID() const noexcept { return m_unitID; }
    void SetUnitID(std::string value);
    int UnitSpace() const noexcept { return m_unitSpace; }
    void SetUnitSpace(int value);
    // The menu the button shows (made on first use; entry i chooses unit i).
    TPopupMenu& UnitMenu();

    // Shows the unit menu at the box's right edge less 15 pixels, below the box.
    void ButtonClick() override;

protected:
    int ExtraRightSpace() const override { return m_unitSpace; }
    void LayoutParts() override;

private:
    void fillMenu();

    TStringList m_units;
    std::string m_unitID;
    int m_unitSpace = 20;
    TCellUnitLabel* m_label;
    TPopupMenu* m_menu = nullptr;
};

} // namespace grid
