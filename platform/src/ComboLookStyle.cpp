// The combo box's own look: a two-pixel border (sunken, etched, or a flat grey line that turns
// into a raised edge while hot), the face in the box's colour, and the drop button inside the
// border on the right, drawn flat on the face until the box is hot. A themed look, while the
// theme service is on, leaves the frame and the button to the theme's combo-box parts.
#include "ComboLookStyle.h"

#include "CanvasImpl.h"
#include "GuiPrivate.h"
#include "platform/Themes.h"

#include <QPainter>
#include <QStyleOptionComplex>
#include <algorithm>

namespace {

// The border is two pixels whatever it shows, so the text does not move when the box turns hot.
constexpr int border = 2;

QColor sys(TColor color)
{
    return toQColor(ColorToRGB(color));
}

// A one-pixel frame around r: topLeft on the top and left edges, bottomRight on the others.
void frame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

QRect inner(const QRect& r)
{
    return r.adjusted(border, border, -border, -border);
}

QRect buttonRect(const QRect& r, int width)
{
    const QRect in = inner(r);
    return QRect(in.right() - width + 1, in.top(), width, in.height());
}

// The down arrow of the drop button, centred in r.
void arrow(QPainter& p, const QRect& r, const QColor& color)
{
    const int rows = 4;
    const int left = r.left() + (r.width() - (2 * rows - 1)) / 2;
    const int top = r.top() + (r.height() - rows) / 2;
    for (int i = 0; i < rows; ++i)
        p.fillRect(QRect(left + i, top + i, 2 * (rows - i) - 1, 1), color);
}

// The theme's frame round the whole box and its drop button in the button's place, drawn on the
// painter through a canvas lent for the purpose.
void themedParts(QPainter& p, const QRect& r, const QRect& button, int boxState, int buttonState)
{
    p.save();
    TCanvas canvas;
    CanvasAccess::Lend(canvas, &p, QPoint(0, 0), r);
    struct Done {
        QPainter& p;
        TCanvas& canvas;
        ~Done()
        {
            CanvasAccess::Detach(canvas);
            p.restore();
        }
    } done { p, canvas };
    const TThemeServices& themes = ThemeServices();
    themes.DrawElement(canvas, ThemedPart::ComboBox, boxState,
        TRect { r.left(), r.top(), r.right() + 1, r.bottom() + 1 });
    themes.DrawElement(canvas, ThemedPart::ComboDropDown, buttonState,
        TRect { button.left(), button.top(), button.right() + 1, button.bottom() + 1 });
}

} // namespace

ComboLookStyle::ComboLookStyle(QObject* owner)
{
    setParent(owner);
}

void ComboLookStyle::set(const TComboLook& look, QColor face)
{
    m_look = look;
    m_face = face;
}

QRect ComboLookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl part, const QWidget* widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect r = option->rect;
    switch (part) {
    case SC_ComboBoxFrame:
        return r;
    case SC_ComboBoxArrow:
        return buttonRect(r, m_look.ButtonWidth);
    case SC_ComboBoxEditField: {
        const QRect in = inner(r);
        const int right = buttonRect(r, m_look.ButtonWidth).left() - 1;
        return QRect(in.left() + 1, in.top(), std::max(0, right - in.left() - 1), in.height());
    }
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

QStyle::SubControl ComboLookStyle::hitTestComplexControl(ComplexControl control,
    const QStyleOptionComplex* option, const QPoint& position, const QWidget* widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::hitTestComplexControl(control, option, position, widget);
    if (subControlRect(control, option, SC_ComboBoxArrow, widget).contains(position))
        return SC_ComboBoxArrow;
    if (subControlRect(control, option, SC_ComboBoxEditField, widget).contains(position))
        return SC_ComboBoxEditField;
    return option->rect.contains(position) ? SC_ComboBoxFrame : SC_None;
}

void ComboLookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ComboBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QPainter& p = *painter;
    const QRect r = option->rect;
    const bool enabled = option->state & State_Enabled;
    const bool hot = enabled && (m_look.Hot || (option->state & State_HasFocus));
    const QColor light = sys(clBtnHighlight), shadow = sys(clBtnShadow);
    const QColor dark = sys(cl3DDkShadow), face = sys(clBtnFace);
    p.fillRect(r, m_face);
    const QRect button = buttonRect(r, m_look.ButtonWidth);
    const bool pressed
        = (option->state & State_Sunken) && (option->activeSubControls & SC_ComboBoxArrow);

    if (m_look.Themed && ThemeServices().ThemesEnabled()) {
        // The theme's states: 1 normal, 2 hot, 3 focused (the frame) or pressed (the button),
        // 4 disabled. The list dropped down takes the focus, yet the box stays the active one.
        const int boxState = !enabled                       ? 4
            : (option->state & (State_HasFocus | State_On)) ? 3
            : m_look.Hot                                    ? 2
                                                            : 1;
        const int buttonState = !enabled ? 4 : pressed ? 3 : m_look.Hot ? 2 : 1;
        themedParts(p, r, button, boxState, buttonState);
        return;
    }

    if (!m_look.FocusBorder || hot) {
        if (m_look.Etched) {
            frame(p, r, shadow, light);
            frame(p, r.adjusted(1, 1, -1, -1), light, shadow);
        } else if (m_look.Flat) {
            if (hot) {
                frame(p, r, light, dark);
                frame(p, r.adjusted(1, 1, -1, -1), light, shadow);
            } else
                frame(p, r, shadow, shadow);
        } else {
            frame(p, r, shadow, light);
            frame(p, r.adjusted(1, 1, -1, -1), dark, sys(cl3DLight));
        }
    }

    p.fillRect(button, face);
    if (pressed) {
        frame(p, button, shadow, shadow);
    } else if (!m_look.Flat || hot) {
        frame(p, button, light, dark);
        frame(p, button.adjusted(1, 1, -1, -1), face, shadow);
    }
    const QRect mark = pressed ? button.translated(1, 1) : button;
    arrow(p, mark, enabled ? sys(clBtnText) : sys(clGrayText));
}
