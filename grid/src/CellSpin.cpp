// The spin edit, its button pair and the repeating button.
#include "grid/CellSpin.h"

#include "grid/CellUtil.h"
#include "grid/GlyphStrip.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/FrameControls.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"
#include "platform/TForm.h"
#include "platform/TTimer.h"
#include "platform/Themes.h"
#include "resources/GridGlyphs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Texts

namespace {

bool isDigit(char32_t c) noexcept
{
    return c >= U'0' && c <= U'9';
}

bool isSign(char32_t c) noexcept
{
    return c == U'+' || c == U'-';
}

// An optional sign, then digits only: what a whole-number spin takes while the user types.
bool integerSyntax(std::string_view text) noexcept
{
    // A leading sign is skipped and the rest must be digits. Empty text and a lone sign both pass,
    // so partial input such as "-" is accepted while typing; ParseInteger rejects both cases
    // itself.
    std::size_t i = !text.empty() && isSign(static_cast<unsigned char>(text[0])) ? 1 : 0;
    for (; i < text.size(); ++i)
        if (!isDigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Narrows to the 32-bit range by clamping, not by truncating bits: 5000000000 becomes 2147483647.
std::int64_t clampToInt32(std::int64_t value) noexcept
{
    return std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

// How many of sep stand in the first `units` UTF-16 units of text: the part the caret is in.
int partAt(std::string_view text, int units, char sep)
{
    // Counts in UTF-16 units because caret positions are measured in them. Counting on the UTF-8
    // bytes would shift the count after any multibyte character. Example: in "12:34:56" with the
    // caret at 4, one ':' lies before it, so the part is 1.
    const std::u16string wide = Utf8ToUtf16(text);
    // A negative caret or one past the end is clamped into the text.
    const auto end = wide.begin() + std::clamp<std::ptrdiff_t>(units, 0, wide.size());
    return static_cast<int>(std::count(wide.begin(), end, char16_t(sep)));
}

constexpr int SecondsPerDay = 24 * 60 * 60;

} // namespace

namespace spin {

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    // Rejects empty text and any non-digit after the optional sign.
    if (text.empty() || !integerSyntax(text))
        return std::nullopt;
    const bool negative = text[0] == '-';
    const std::size_t first = isSign(static_cast<unsigned char>(text[0])) ? 1 : 0;
    if (first == text.size())
        return std::nullopt;
    // Saturates: a longer number than 64 bits hold reads as the bound.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const int digit = text[i] - '0';
        // Compares against (limit - digit) / 10 before multiplying, so value * 10 + digit never
        // overflows; once saturated, the value stays at limit. Example: value 922337203685477580
        // with digit 8 exceeds 922337203685477579 and becomes limit, while digit 7 gives exactly
        // limit.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // A saturated negative maps to the int64 minimum instead of -max.
    return negative ? (value == limit ? std::numeric_limits<std::int64_t>::min() : -value) : value;
}

std::optional<double> ParseFloat(std::string_view text)
{
    const TLocaleInfo& locale = LocaleInfo();
    std::string plain;
    // Rewrites the text into the C form that from_chars reads. The locale decimal separator
    // becomes '.', thousand separators are dropped wherever they stand, and any other character
    // outside digits, signs, 'e', 'E' and '.' fails. With ',' as decimal and '.' as thousand
    // separator, "1.234,5" becomes "1234.5".
    for (const char c : text) {
        if (c == locale.DecimalSeparator)
            plain += '.';
        else if (c == locale.ThousandSeparator)
            continue;
        else if (isDigit(static_cast<unsigned char>(c)) || isSign(static_cast<unsigned char>(c))
            || c == 'e' || c == 'E' || c == '.')
            plain += c;
        else
            return std::nullopt;
    }
    std::string_view digits = plain;
    // from_chars takes a leading '-' but not a leading '+', so a '+' is stripped here.
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed: "1-2" parses "1" and stops early, so it fails. Values out
    // of range, such as "1e999", report an error, and non-finite results are refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatFloat(double value, int precision)
{
    std::array<char, 400> buffer {};
    // With a positive precision the output is fixed with exactly that many decimals, so 2.5 at
    // precision 2 gives "2.50". Zero uses the general form with 15 significant digits, so 0.1
    // gives "0.1" and 1e20 gives "1e+20".
    const auto result = precision > 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                            value, std::chars_format::fixed, precision)
                                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          value, std::chars_format::general, 15);
    // to_chars writes no terminator, so the string runs from the buffer start to result.ptr.
    std::string text(buffer.data(), result.ptr);
    // Puts the locale decimal separator back, so the output parses again through ParseFloat.
    std::replace(text.begin(), text.end(), '.', LocaleInfo().DecimalSeparator);
    return text;
}

std::string FormatDate(TDateTime value)
{
    return DateToStrByLocale(value);
}

std::optional<TDateTime> ParseTime(std::string_view text)
{
    const char sep = LocaleInfo().TimeSeparator;
    std::array<int, 3> parts {};
    int count = 0;
    std::size_t start = 0;
    // Splits on the locale time separator into at most three fields. Hours and minutes are
    // required and seconds are optional: "9:05" yields {9, 5, 0} with count 2.
    while (count < 3) {
        const std::size_t stop = std::min(text.find(sep, start), text.size());
        const std::string_view part = text.substr(start, stop - start);
        // Each field is one or two digits; an empty field, as from a trailing or doubled
        // separator, fails.
        if (part.empty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), [](char c) {
                return isDigit(static_cast<unsigned char>(c));
            }))
            return std::nullopt;
        std::from_chars(part.data(), part.data() + part.size(), parts[count++]);
        if (stop == text.size())
            break;
        start = stop + 1;
    }
    if (count < 2 || start > text.size() || (count == 3 && text.find(sep, start) != text.npos))
        return std::nullopt;
    // Range checks per field, so "24:00" and "12:60" fail.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    // Seconds are left 0 when only two fields were given; the result is a fraction of a day.
    return EncodeTime(parts[0], parts[1], parts[2], 0);
}

std::string FormatTime(TDateTime value)
{
    const std::string sep(1, LocaleInfo().TimeSeparator);
    // Formats only the fractional part, so a full date-time shows just its time. The separator
    // sits between quotes so the format pattern reads it as literal text.
    return FormatDateTime("hh'" + sep + "'nn'" + sep + "'ss", value - std::floor(value));
}

} // namespace spin

// ---------------------------------------------------------------------------------------------
// [SECTION] TCellTimerSpeedButton

TCellTimerSpeedButton::TCellTimerSpeedButton(TComponent* owner)
    : TCustomControl(owner)
{
    SetBounds(0, 0, 15, 12);
}

void TCellTimerSpeedButton::SetDirection(TTimeBtnDirection value)
{
    // Each setter stores its value and invalidates, so the next Paint draws with the new state.
    m_direction = value;
    Invalidate();
}

void TCellTimerSpeedButton::SetGlyph(const TBitmap& value)
{
    m_glyph = value;
    Invalidate();
}

void TCellTimerSpeedButton::SetNumGlyphs(int value)
{
    m_numGlyphs = GlyphCount(value);
    Invalidate();
}

void TCellTimerSpeedButton::SetFlat(bool value)
{
    m_flat = value;
    Invalidate();
}

void TCellTimerSpeedButton::SetTransparent(bool value)
{
    m_transparent = value;
    Invalidate();
}

void TCellTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    // The toolkit keeps the mouse with the pressed button until the release.
    m_down = true;
    // Only repeating buttons get a timer, created on the first press and owned by the button. It
    // starts with RepeatDelay; repeatDue switches it to RepeatInterval. Disabling the timer before
    // setting the interval restarts the countdown from this press.
    if (m_repeating) {
        if (!m_timer) {
            m_timer = new TTimer(this);
            m_timer->SetEnabled(false);
            m_timer->OnTimer = [this](TObject&) { repeatDue(); };
        }
        m_timer->SetEnabled(false);
        m_timer->SetInterval(RepeatDelay);
        m_timer->SetEnabled(true);
    }
    Invalidate();
}

void TCellTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        // The timer stops before m_down clears, so no tick can fire between the two steps.
        stopRepeat();
        m_down = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCellTimerSpeedButton::repeatDue()
{
    // A button hidden while held (its edit closed) never sees the release: it stops here.
    if (!m_down || !Showing()) {
        m_down = false;
        stopRepeat();
        return;
    }
    // The first repeat waits longer, so a short press gives one click only.
    if (m_timer->Interval() != RepeatInterval)
        m_timer->SetInterval(RepeatInterval);
    // From the second tick on the interval is RepeatInterval, and every tick fires one Click while
    // the button stays held.
    Click();
}

void TCellTimerSpeedButton::stopRepeat()
{
    if (m_timer)
        m_timer->SetEnabled(false);
}

// A themed face draws the platform spin element; otherwise frame controls, a glyph or a hand-drawn
// arrow are used, depending on direction and transparency.
void TCellTimerSpeedButton::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect face = ClientRect();
    const bool vertical
        = m_direction == TTimeBtnDirection::Up || m_direction == TTimeBtnDirection::Down;
    if (ThemeServices().ThemesEnabled()) {
        // Indexed by the direction's enumerator value, so the order here must follow
        // TTimeBtnDirection's order. The state number passed below differs between pressed and
        // released.
        static constexpr ThemedPart parts[] { ThemedPart::SpinLeft, ThemedPart::SpinRight,
            ThemedPart::SpinUp, ThemedPart::SpinDown };
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(face);
        ThemeServices().DrawElement(
            canvas, parts[static_cast<int>(m_direction)], m_down ? 3 : 1, face);
        return;
    }
    TFrameControlStates states;
    if (m_down)
        states.Include(fcsPushed);
    if (m_flat)
        states.Include(fcsFlat);
    if (!Enabled())
        states.Include(fcsInactive);
    // Opaque left and right buttons use the platform's scroll-arrow frame control and no glyph.
    if (!vertical && !m_transparent) {
        DrawFrameControl(canvas, face,
            m_direction == TTimeBtnDirection::Left ? TFrameControlKind::ScrollLeft
                                                   : TFrameControlKind::ScrollRight,
            states);
        return;
    }
    // A transparent face is the colour of the control the pair serves.
    TColor background = clBtnFace;
    // Walks up the parents past any TCellSpinButton and takes the colour of the first other
    // control; for a button inside a TCellSpinEdit, that is the edit.
    if (m_transparent)
        for (const TControl* p = Parent(); p; p = p->Parent())
            if (!dynamic_cast<const TCellSpinButton*>(p)) {
                background = p->Color();
                break;
            }
    canvas.Brush().SetColor(background);
    canvas.FillRect(face);
    // A transparent face shows a push-button frame only while pressed.
    if (!m_transparent || m_down)
        DrawFrameControl(canvas, face, TFrameControlKind::PushButton, states);
    // Pressed content moves one pixel right and down, following the sunken frame.
    const int shift = m_down ? 1 : 0;
    if (vertical) {
        const TGlyphState state = !Enabled() ? TGlyphState::Disabled
            : m_down                         ? TGlyphState::Pressed
                                             : TGlyphState::Up;
        // The glyph is centred using the width of one glyph state, not the whole strip.
        const int w = GlyphWidth(m_glyph, m_numGlyphs);
        DrawGlyph(canvas, m_glyph, m_numGlyphs, state, (face.Width() - w) / 2 + shift,
            (face.Height() - m_glyph.Height()) / 2 + shift);
        return;
    }
    // Left and right on a transparent face: an arrow four pixels long, its tip towards the
    // direction.
    const int cx = face.Width() / 2 + shift, cy = face.Height() / 2 + shift;
    const bool right = m_direction == TTimeBtnDirection::Right;
    const int tip = right ? cx + 2 : cx - 2, back = right ? cx - 1 : cx + 1;
    const std::array<TPoint, 3> arrow { TPoint { back, cy - 3 }, TPoint { tip, cy },
        TPoint { back, cy + 3 } };
    canvas.Pen().SetColor(Enabled() ? clBtnText : clGrayText);
    canvas.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
    canvas.Polygon(arrow);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] TCellSpinButton

TCellSpinButton::TCellSpinButton(TComponent* owner)
    : TWinControl(owner)
    , m_up(new TCellTimerSpeedButton(this))
    , m_down(new TCellTimerSpeedButton(this))
{
    SetBounds(0, 0, 15, 25);
    // Both halves are wired the same way; the up flag picks the direction, the glyph resource and
    // which event a click raises.
    for (TCellTimerSpeedButton* button : { m_up, m_down }) {
        const bool up = button == m_up;
        button->SetParent(this);
        button->SetDirection(up ? TTimeBtnDirection::Up : TTimeBtnDirection::Down);
        // If the resource is not found, the button keeps no glyph.
        if (const TBitmap* glyph = resources::GridBitmap(up ? "CellSpinUp" : "CellSpinDown"))
            button->SetGlyph(*glyph);
        // A left press on either half first moves focus to FocusControl, before any click is
        // raised.
        button->OnMouseDown = [this, up](TObject&, TMouseButton which, TShiftState, int, int) {
            if (which == mbLeft)
                pressed(up);
        };
        // Forwards each click to OnUpClick or OnDownClick; an unassigned event does nothing.
        button->OnClick = [this, up](TObject&) {
            TNotifyEvent& event = up ? OnUpClick : OnDownClick;
            if (event)
                event(*this);
        };
    }
    placeButtons();
}

void TCellSpinButton::SetDirection(TSpinDirection value)
{
    m_direction = value;
    const bool vertical = value == spVertical;
    // Horizontal mode puts up on the right and down on the left.
    m_up->SetDirection(vertical ? TTimeBtnDirection::Up : TTimeBtnDirection::Right);
    m_down->SetDirection(vertical ? TTimeBtnDirection::Down : TTimeBtnDirection::Left);
    placeButtons();
}

void TCellSpinButton::SetFlat(bool value)
{
    m_up->SetFlat(value);
    m_down->SetFlat(value);
}

void TCellSpinButton::SetTransparent(bool value)
{
    m_up->SetTransparent(value);
    m_down->SetTransparent(value);
}

void TCellSpinButton::Resize()
{
    TWinControl::Resize();
    placeButtons();
}

void TCellSpinButton::placeButtons()
{
    const int w = Width(), h = Height();
    // Odd sizes give the extra pixel to the second half. A height of 25 gives up 12 and down 13
    // starting at y 12; a width of 15 gives down 7 and up 8 starting at x 7.
    if (m_direction == spVertical) {
        m_up->SetBounds(0, 0, w, h / 2);
        m_down->SetBounds(0, h / 2, w, h - h / 2);
    } else {
        m_down->SetBounds(0, 0, w / 2, h);
        m_up->SetBounds(w / 2, 0, w - w / 2, h);
    }
}

void TCellSpinButton::pressed(bool)
{
    // Focus is taken only when the control is not yet focused and can take focus.
    if (FocusControl && !FocusControl->Focused() && FocusControl->CanFocus())
        FocusControl->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] TCellSpinEdit

TCellSpinEdit::TCellSpinEdit(TComponent* owner)
    : TEdit(owner)
    , m_button(new TCellSpinButton(this))
{
    m_button->SetParent(this);
    // Pressing the buttons sends focus back to this edit, and their clicks step the value.
    m_button->FocusControl = this;
    m_button->OnUpClick = [this](TObject&) { UpClick(); };
    m_button->OnDownClick = [this](TObject&) { DownClick(); };
    SetMargins(0, ButtonWidth);
    SetText("0");
    // Re-applies the current bounds so the minimum-height rule in SetBounds runs once at creation.
    SetBounds(Left(), Top(), Width(), Height());
}

void TCellSpinEdit::SetBounds(int left, int top, int width, int height)
{
    // Only grows the height, and only when height follows the font and a GUI exists; a taller
    // requested height is kept.
    if (m_heightFollowsFont && Application->HasGui())
        height = std::max(height, MinHeight());
    TEdit::SetBounds(left, top, width, height);
}

int TCellSpinEdit::MinHeight()
{
    // Measures the text height of the default font and of the control's font on a scratch 1×1
    // bitmap. The smaller of the two scales the padding added to the control's font height.
    TBitmap measure(1, 1);
    TCanvas& canvas = measure.Canvas();
    canvas.Font().Assign(TFont());
    const int system = canvas.TextMetrics().Height;
    canvas.Font().Assign(Font());
    const int own = canvas.TextMetrics().Height;
    return own + std::min(system, own) / 4 + 2 + 4 * GetSystemMetrics(SM_CYBORDER);
}

void TCellSpinEdit::SetSpinFlat(bool value)
{
    m_spinFlat = value;
    m_button->SetFlat(value);
}

void TCellSpinEdit::SetSpinTransparent(bool value)
{
    m_spinTransparent = value;
    m_button->SetTransparent(value);
}

void TCellSpinEdit::SetSpinType(TCellSpinType value)
{
    // Setting the same type leaves the text untouched.
    if (value == m_spinType)
        return;
    m_spinType = value;
    // Reads the text under the new type and writes it back in that type's form. Text that does not
    // parse becomes the type's minimum through the getter's fallback: "12" turned to float at
    // precision 2 reads as "12.00".
    switch (value) {
    case sptNormal:
        SetValue(Value());
        break;
    case sptFloat:
        SetFloatValue(FloatValue());
        break;
    case sptDate:
        SetDateValue(DateValue());
        break;
    case sptTime:
        SetTimeValue(TimeValue());
        break;
    }
}

void TCellSpinEdit::SetPrecision(int value)
{
    // A negative precision becomes 0, which means the general format in FormatFloat.
    m_precision = std::max(0, value);
    if (m_spinType == sptFloat)
        SetFloatValue(FloatValue());
}

std::int32_t TCellSpinEdit::Value() const
{
    const auto value = spin::ParseInteger(Text());
    // Text that does not parse reads as MinValue; a value beyond int32 reads as the nearer bound.
    return value ? static_cast<std::int32_t>(clampToInt32(*value)) : MinValue;
}

void TCellSpinEdit::SetValue(std::int64_t value)
{
    // Clamps to MinValue..MaxValue when limitsInt() holds, and always narrows to int32 after that.
    if (limitsInt())
        value = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    SetText(std::to_string(clampToInt32(value)));
}

double TCellSpinEdit::FloatValue() const
{
    return spin::ParseFloat(Text()).value_or(MinFloatValue);
}

void TCellSpinEdit::SetFloatValue(double value)
{
    // Equal bounds, for example both 0, mean no limit at all.
    if (MinFloatValue != MaxFloatValue)
        value = std::clamp(value, MinFloatValue, MaxFloatValue);
    SetText(spin::FormatFloat(value, m_precision));
}

TDateTime TCellSpinEdit::DateValue() const
{
    return StrToDateByLocale(Text()).value_or(MinDateValue);
}

void TCellSpinEdit::SetDateValue(TDateTime value)
{
    if (MinDateValue != MaxDateValue)
        value = std::clamp(value, MinDateValue, MaxDateValue);
    SetText(spin::FormatDate(value));
}

TDateTime TCellSpinEdit::TimeValue() const
{
    // Text that does not parse reads as midnight.
    return spin::ParseTime(Text()).value_or(0);
}

void TCellSpinEdit::SetTimeValue(TDateTime value)
{
    // Times have no range; FormatTime drops any whole days.
    SetText(spin::FormatTime(value));
}

void TCellSpinEdit::UpClick()
{
    step(1);
}

void TCellSpinEdit::DownClick()
{
    step(-1);
}

void TCellSpinEdit::step(int direction)
{
    // In read-only mode a step only beeps and changes nothing.
    if (ReadOnly()) {
        beep();
        return;
    }
    const TLocaleInfo& locale = LocaleInfo();
    // The caret is saved so that, after the text is replaced, SetSelStart puts it back in the same
    // field.
    const int caret = SelStart();
    switch (m_spinType) {
    case sptNormal:
        // Sums in 64 bits so Value plus Increment cannot overflow before SetValue clamps:
        // 2147483647 + 1 becomes 2147483648, then clamps back.
        SetValue(std::int64_t(Value()) + std::int64_t(Increment) * direction);
        return;
    case sptFloat:
        SetFloatValue(FloatValue() + IncrementFloat * direction);
        return;
    case sptDate: {
        // The part under the caret steps its own field, in the locale's order of the three.
        enum Field { Day, Month, Year };
        // Rows follow the enumerator order of the locale's DateOrder; each row maps the caret's
        // part to a field. In row 1 (month, day, year) a caret after the first separator, part 1,
        // steps the day.
        static constexpr Field orders[3][3]
            = { { Day, Month, Year }, { Month, Day, Year }, { Year, Month, Day } };
        // Capped at 2, so a caret after extra separators still maps to the last field.
        const int part = std::min(partAt(Text(), caret, locale.DateSeparator), 2);
        const TDateTime date = DateValue();
        switch (orders[static_cast<int>(locale.DateOrder())][part]) {
        case Day:
            // A TDateTime counts whole days, so adding one moves to the next day.
            SetDateValue(date + direction);
            break;
        case Month:
            SetDateValue(DateTimeAdd(0, direction, 0, 0, date));
            break;
        case Year:
            SetDateValue(DateTimeAdd(direction, 0, 0, 0, date));
            break;
        }
        SetSelStart(caret);
        return;
    }
    case sptTime: {
        static constexpr int units[3] = { 60 * 60, 60, 1 };
        const int part = std::min(partAt(Text(), caret, locale.TimeSeparator), 2);
        const TDateTime time = TimeValue();
        // Turns the day fraction into whole seconds, rounded, so 0.5 gives 43200.
        std::int64_t seconds = std::llround((time - std::floor(time)) * SecondsPerDay);
        seconds
            = ((seconds + units[part] * direction) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
        SetTimeValue(double(seconds) / SecondsPerDay);
        SetSelStart(caret);
        return;
    }
    }
}

std::string TCellSpinEdit::textWithTyped(const std::u16string& typed) const
{
    const std::u16string text = Utf8ToUtf16(Text());
    // Clamps the selection to the text so substr cannot throw. Selected text is replaced: "123"
    // with the selection at 1, length 1, typing "9" gives "193".
    const std::size_t start = std::min<std::size_t>(std::max(0, SelStart()), text.size());
    const std::size_t length = std::min<std::size_t>(std::max(0, SelLength()), text.size() - start);
    return Utf16ToUtf8(text.substr(0, start) + typed + text.substr(start + length));
}

bool TCellSpinEdit::IsValidChar(char32_t& key)
{
    // With the editor disabled, only control characters other than backspace pass, so nothing can
    // be typed or erased this way.
    if (!EditorEnabled)
        return key < 32 && key != u'\b';
    // Enter is refused here; other control characters go on to the edit.
    if (key < 32)
        return key != u'\r';
    const TLocaleInfo& locale = LocaleInfo();
    // In float mode the thousand-separator key types the decimal separator instead, and the key is
    // rewritten for the caller.
    if (m_spinType == sptFloat && key == char32_t(locale.ThousandSeparator))
        key = char32_t(locale.DecimalSeparator);
    std::string typed;
    AppendUtf8(typed, key);
    const std::string after = textWithTyped(Utf8ToUtf16(typed));
    if (m_spinType == sptNormal)
        return (isDigit(key) || isSign(key)) && integerSyntax(after);
    const bool decimal = key == char32_t(locale.DecimalSeparator);
    const bool thousand = key == char32_t(locale.ThousandSeparator);
    const bool dateSep = key == char32_t(locale.DateSeparator);
    const bool timeSep = key == char32_t(locale.TimeSeparator);
    if (!(isDigit(key) || isSign(key) || decimal || thousand || dateSep || timeSep))
        return false;
    // A separator of another type's text never goes in, whatever else the locale uses it for.
    if ((timeSep && m_spinType != sptTime) || (dateSep && m_spinType != sptDate))
        return false;
    if (m_spinType == sptFloat) {
        // At most one decimal separator in the result.
        if (std::count(after.begin(), after.end(), locale.DecimalSeparator) > 1)
            return false;
        // With no selection and the caret after the point, a digit is refused once the decimals
        // already reach the precision. At precision 2, "3.14" with the caret at the end refuses
        // any further digit.
        if (m_precision >= 1 && isDigit(key) && SelLength() == 0) {
            const std::u16string text = Utf8ToUtf16(Text());
            const std::size_t point = text.find(char16_t(locale.DecimalSeparator));
            if (point != text.npos && std::size_t(SelStart()) > point
                && text.size() - point - 1 >= std::size_t(m_precision))
                return false;
        }
    }
    // A time holds at most two separators, one each between hours, minutes and seconds.
    if (m_spinType == sptTime && timeSep
        && std::count(after.begin(), after.end(), locale.TimeSeparator) > 2)
        return false;
    return true;
}

void TCellSpinEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CHAR: {
        char32_t key = char32_t(message.WParam);
        // IsValidChar can rewrite the key, so WParam takes the new value below; a zero key goes
        // straight on.
        if (key && !IsValidChar(key)) {
            // A refused character is consumed here with a beep and never reaches TEdit.
            message.Result = 0;
            beep();
            return;
        }
        message.WParam = key;
        break;
    }
    case WM_PASTE:
        // Paste, cut and clear are dropped without a sound when the text cannot be edited.
        if (!EditorEnabled || ReadOnly())
            return;
        // A whole number stays one: the paste goes in only when the result is one.
        if (m_spinType == sptNormal) {
            const std::string pasted = ClipboardText();
            // An empty clipboard passes on to TEdit unchecked.
            if (!pasted.empty() && !integerSyntax(textWithTyped(Utf8ToUtf16(pasted)))) {
                beep();
                return;
            }
        }
        break;
    case WM_CUT:
    case WM_CLEAR:
        if (!EditorEnabled || ReadOnly())
            return;
        break;
    case CM_FONTCHANGED:
        // TEdit takes the new font first; SetBounds then recomputes the minimum height from it.
        TEdit::WndProc(message);
        SetBounds(Left(), Top(), Width(), Height());
        return;
    default:
        break;
    }
    TEdit::WndProc(message);
}

void TCellSpinEdit::KeyDown(WORD& key, TShiftState shift)
{
    // Enter acts like Tab: it moves to the next control, or to the previous one with Shift, and
    // the key is consumed.
    if (key == VK_RETURN && ReturnIsTab) {
        key = 0;
        if (TForm* form = GetParentForm(*this))
            form->SelectNext(this, !shift.Contains(ssShift));
        return;
    }
    // Delete is swallowed when the editor is disabled.
    if (key == VK_DELETE && !EditorEnabled)
        key = 0;
    TEdit::KeyDown(key, shift);
    // TEdit sees the arrow keys first; up and down then step the value and are consumed.
    if (key == VK_UP) {
        UpClick();
        key = 0;
    } else if (key == VK_DOWN) {
        DownClick();
        key = 0;
    }
}

void TCellSpinEdit::DoExit()
{
    // Typed values out of range are pulled back before the exit handlers run.
    ClampTypedText();
    TEdit::DoExit();
}

void TCellSpinEdit::Resize()
{
    TEdit::Resize();
    // Inside the frame's edge, so the frame goes round the button too.
    const int edge = std::min(GetSystemMetrics(SM_CXEDGE), ClientHeight() / 4);
    m_button->SetBounds(
        ClientWidth() - edge - ButtonWidth, edge, ButtonWidth, ClientHeight() - 2 * edge);
}

void TCellSpinEdit::SetText(std::string value)
{
    // Every text set by code passes through here and is remembered in m_programText.
    m_programText = value;
    TEdit::SetText(std::move(value));
}

void TCellSpinEdit::ClampTypedText()
{
    if (Untouched())
        return;
    switch (m_spinType) {
    case sptNormal:
        // Text that does not parse is left as typed. Parsed text is rewritten only when clamping
        // changes the value, so in-range input such as "+5" keeps its form.
        if (const auto value = spin::ParseInteger(Text())) {
            const std::int64_t limited = limitsInt()
                ? std::clamp<std::int64_t>(*value, MinValue, MaxValue)
                : clampToInt32(*value);
            if (limited != *value)
                SetValue(limited);
        }
        return;
    case sptFloat:
        // Only out-of-range values are rewritten; SetFloatValue then clamps them and formats them
        // at the current precision.
        if (const auto value = spin::ParseFloat(Text()); value && MinFloatValue != MaxFloatValue
            && (*value < MinFloatValue || *value > MaxFloatValue))
            SetFloatValue(*value);
        return;
    case sptDate:
        if (const auto value = StrToDateByLocale(Text()); value && MinDateValue != MaxDateValue
            && (*value < MinDateValue || *value > MaxDateValue))
            SetDateValue(*value);
        return;
    case sptTime:
        // Times have no bounds to enforce.
        return;
    }
}

void TCellSpinEdit::beep()
{
    Beep();
}

} // namespace grid
