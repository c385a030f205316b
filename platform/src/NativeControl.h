// Private to the layer: the Qt side of TNativeControl. A control makes its widget in CreateWnd,
// hands it the properties it keeps and shows it through native(); the base fits it to the client
// area, keeps its font and cuts it loose when the window goes.
#pragma once

#include "platform/Application.h"
#include "platform/TNativeControl.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <optional>

struct TNativeControl::Native {
    explicit Native(TNativeControl& control) noexcept
        : m_control(control)
    {
    }

    // Puts widget into the control's client area, filling it, with the control's font; the
    // font's colour becomes the text colour of textRole. A widget that takes the focus takes it
    // for the control. Called from CreateWnd, once the window exists.
    void show(QWidget* widget, QPalette::ColorRole textRole);
    // The same for a widget that shows no text: it keeps the toolkit's font.
    void show(QWidget* widget);
    // The widget showing, or nullptr while there is none.
    template <class W> W* widget() const noexcept { return static_cast<W*>(m_widget.data()); }

private:
    friend class TNativeControl;
    friend class NativeAccess;
    void attach(QWidget* widget);
    void applyFont();
    void fit();
    // Cuts the widget loose and forgets it; the window takes it along.
    void drop();

    TNativeControl& m_control;
    QPointer<QWidget> m_widget;
    std::optional<QPalette::ColorRole> m_textRole;
    int m_beeps = 0;
};

// The layer's way to what every native control keeps, for the widgets and the tests.
class NativeAccess {
public:
    // Beeps for the control and counts it.
    static void Beep(TNativeControl& control);
    static int Beeps(const TNativeControl& control) noexcept { return control.m_native->m_beeps; }
};

// A widget's way back to its control, which the control cuts when its window goes.
class NativeLink {
public:
    void detach() noexcept { m_control = nullptr; }

protected:
    explicit NativeLink(TNativeControl& control) noexcept
        : m_control(&control)
    {
    }
    virtual ~NativeLink() = default;

    TNativeControl* m_control;
};

// A widget of class W that hands what the user does to its control C.
template <class W, class C> class NativeWidget : public W, public NativeLink {
public:
    explicit NativeWidget(C& control)
        : NativeLink(control)
    {
    }

protected:
    // Runs act on the control through the exception boundary, unless the widget was cut loose.
    template <class F> void toControl(F&& act)
    {
        GuardedCall([&] {
            if (m_control)
                act(static_cast<C&>(*m_control));
        });
    }
};

// A NativeWidget that takes the focus for its control. The focus messages come from Qt's
// focus-change notice for any widget in a control's window (FocusTracker.cpp); this marks the
// widgets made to take the focus, such as edits, buttons, check and combo boxes.
template <class W, class C> class FocusReportingWidget : public NativeWidget<W, C> {
public:
    using NativeWidget<W, C>::NativeWidget;
};
