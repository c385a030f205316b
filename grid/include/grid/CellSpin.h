// The spin edit: a text box for a whole number, a decimal number, a date or a time, with a pair
// of buttons at its right that step the value (and keep stepping while held).
//
// The text is the truth: the value accessors read it and the steps and setters write it. Text
// the program put in stays as it is until the user types or steps; only typed text is clamped
// to the range when the control is left.
#pragma once

#include "platform/DateTime.h"
#include "platform/TBitmap.h"
#include "platform/TCustomControl.h"
#include "platform/TEdit.h"

#include <cstdint>
#include <optional>
#include <string>

class TTimer;

namespace grid {

enum TCellSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TSpinDirection { spVertical, spHorizontal };
enum class TTimeBtnDirection { Left, Right, Up, Down };

// A button that, while held, clicks again and again: first RepeatDelay after the press, then
// every RepeatInterval. The release gives the usual click. Runs on the layer's timers, so on
// the replaceable clock.
class TCellTimerSpeedButton : public TCustomControl {
public:
    static constexpr unsigned RepeatDelay = 400;
    static constexpr unsigned RepeatInterval = 100;

    explicit TCellTimerSpeedButton(TComponent* owner);

    bool Repeating() const noexcept { return m_repeating; }
    void SetRepeating(bool value) { m_repeating = value; }
    TTimeBtnDirection Direction() const noexcept { return m_direction; }
    void SetDirection(TTimeBtnDirection value);
    // The arrow drawn on an up or down face: a strip of NumGlyphs pictures (GlyphStrip.h).
    const TBitmap& Glyph() const noexcept { return m_glyph; }
    void SetGlyph(const TBitmap& value);
    int NumGlyphs() const noexcept { return m_numGlyphs; }
    void SetNumGlyphs(int value);
    // A one-pixel frame instead of the raised edge.
    bool Flat() const noexcept { return m_flat; }
    void SetFlat(bool value);
    // The face shows the colour of the control the button serves, and the frame only while
    // the button is pressed.
    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool value);
    // Whether the left button is held on the button now.
    bool Down() const noexcept { return m_down; }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Paint() override;

private:
    void repeatDue();
    void stopRepeat();

    TTimer* m_timer = nullptr; // owned as a component, made on the first press
    TBitmap m_glyph;
    TTimeBtnDirection m_direction = TTimeBtnDirection::Up;
    int m_numGlyphs = 1;
    bool m_repeating = true;
    bool m_flat = false;
    bool m_transparent = false;
    bool m_down = false;
};

// Two repeating buttons, up over down (or left beside right). A press gives the focus to
// FocusControl first. With the layer's themes on they draw as the theme's spin parts; else up
// and down draw their glyphs and left and right the scroll arrows.
class TCellSpinButton : public TWinControl {
public:
    explicit TCellSpinButton(TComponent* owner);

    TSpinDirection Direction() const noexcept { return m_direction; }
    void SetDirection(TSpinDirection value);
    // Default: the resources "CellSpinUp" and "CellSpinDown".
    const TBitmap& UpGlyph() const noexcept { return m_up->Glyph(); }
    void SetUpGlyph(const TBitmap& value) { m_up->SetGlyph(value); }
    const TBitmap& DownGlyph() const noexcept { return m_down->Glyph(); }
    void SetDownGlyph(const TBitmap& value) { m_down->SetGlyph(value); }
    int UpNumGlyphs() const noexcept { return m_up->NumGlyphs(); }
    void SetUpNumGlyphs(int value) { m_up->SetNumGlyphs(value); }
    int DownNumGlyphs() const noexcept { return m_down->NumGlyphs(); }
    void SetDownNumGlyphs(int value) { m_down->SetNumGlyphs(value); }
    void SetFlat(bool value);
    void SetTransparent(bool value);
    TWinControl* FocusControl = nullptr;

    TCellTimerSpeedButton& UpButton() noexcept { return *m_up; }
    TCellTimerSpeedButton& DownButton() noexcept { return *m_down; }

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void Resize() override;

private:
    void placeButtons();
    void pressed(bool up);

    TCellTimerSpeedButton* m_up;
    TCellTimerSpeedButton* m_down;
    TSpinDirection m_direction = spVertical;
};

// The edit with the spin button at its right. MinValue = MaxValue (of a type) means no limit.
// Steps compute in 64 bits and clamp to the range and to 32 bits; they never wrap.
//
// On a form it is never lower than MinHeight, the height its font asks for; the button stands
// inside the frame at the right and the text ends before it.
class TCellSpinEdit : public TEdit {
public:
    // The button's width inside the edit.
    static constexpr int ButtonWidth = 15;

    explicit TCellSpinEdit(TComponent* owner);

    void SetBounds(int left, int top, int width, int height) override;
    // Its own font's character height, a quarter of the smaller of that and the system font's
    // (the program's default font), 2, and four border heights for the frame.
    int MinHeight();

    // Text the program puts in: it stays as it is when the control is left (only typed text is
    // clamped then).
    void SetText(std::string value);

    TCellSpinType SpinType() const noexcept { return m_spinType; }
    // Rewrites the text in the new type's form.
    void SetSpinType(TCellSpinType value);

    // The text as a number of the type; text that is none reads as the fallback named.
    std::int32_t Value() const; // MinValue
    void SetValue(std::int64_t value);
    double FloatValue() const; // MinFloatValue
    void SetFloatValue(double value);
    TDateTime DateValue() const; // MinDateValue
    void SetDateValue(TDateTime value);
    TDateTime TimeValue() const; // 0
    void SetTimeValue(TDateTime value);

    std::int32_t Increment = 1;
    double IncrementFloat = 0;
    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 100;
    double MinFloatValue = 0;
    double MaxFloatValue = 100;
    TDateTime MinDateValue = 0;
    TDateTime MaxDateValue = 0;
    // Digits after the decimal separator of a sptFloat text; 0 writes as many as needed.
    int Precision() const noexcept { return m_precision; }
    void SetPrecision(int value);
    // Whether the user may type; the buttons and arrow keys step all the same.
    bool EditorEnabled = true;
    // Return moves the focus on as Tab does (Shift+Return back), to the form's next control.
    bool ReturnIsTab = false;
    TSpinDirection Direction() const noexcept { return m_button->Direction(); }
    void SetDirection(TSpinDirection value) { m_button->SetDirection(value); }
    // Passed to both buttons (TCellTimerSpeedButton's Flat and Transparent).
    bool SpinFlat() const noexcept { return m_spinFlat; }
    void SetSpinFlat(bool value);
    bool SpinTransparent() const noexcept { return m_spinTransparent; }
    void SetSpinTransparent(bool value);

    TCellSpinButton& Button() noexcept { return *m_button; }

    // One step up or down: by Increment (IncrementFloat), or for dates and times by the part
    // of the text the caret is in. A read-only edit beeps instead.
    virtual void UpClick();
    virtual void DownClick();
    // Whether a typed character may go in; a decimal spin may change it (a thousand separator
    // becomes the decimal separator).
    virtual bool IsValidChar(char32_t& key);

    void WndProc(TMessage& message) override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;
    void Resize() override;
    // Clamps typed text of a number or date outside the range into it.
    void ClampTypedText();
    // Whether the text is the one the program last put in or a step wrote.
    bool Untouched() const { return Text() == m_programText; }
    // Off where the place decides the height (a cell).
    void SetHeightFollowsFont(bool value) noexcept { m_heightFollowsFont = value; }

private:
    void step(int direction);
    void beep();
    bool limitsInt() const noexcept { return MinValue != MaxValue; }
    std::string textWithTyped(const std::u16string& typed) const;

    TCellSpinButton* m_button;
    std::string m_programText;
    TCellSpinType m_spinType = sptNormal;
    int m_precision = 0;
    bool m_spinFlat = false;
    bool m_spinTransparent = false;
    bool m_heightFollowsFont = true;
};

// The texts the spin edit reads and writes, by the locale in force.
namespace spin {
// An optional sign and digits, nothing else; the value saturates at the 64-bit bounds.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// A decimal number with the locale's separators.
std::optional<double> ParseFloat(std::string_view text);
std::string FormatFloat(double value, int precision);
std::string FormatDate(TDateTime value);
// Hours, minutes and optionally seconds parted by the locale's time separator.
std::optional<TDateTime> ParseTime(std::string_view text);
std::string FormatTime(TDateTime value);
} // namespace spin

} // namespace grid
