// Private to the layer: the style a combo box with its own look (TComboLook) draws with.
#pragma once

#include "platform/TComboBox.h"

#include <QColor>
#include <QProxyStyle>

// Draws the closed box of a combo box in a TComboLook: its face, frame and drop button, and
// places the text area before the button. The label, the edit box and the list are drawn as the
// application's style draws them.
class ComboLookStyle final : public QProxyStyle {
public:
    explicit ComboLookStyle(QObject* owner);

    // What to draw from now on: the look, and the colour of the face.
    void set(const TComboLook& look, QColor face);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
        const QWidget* widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        const QPoint& position, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        QPainter* painter, const QWidget* widget) const override;

private:
    TComboLook m_look;
    QColor m_face;
};
