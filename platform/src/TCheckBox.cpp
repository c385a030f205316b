// The check box on a QCheckBox; the widget's toggles come back through the exception boundary,
// and the control cuts the widget loose when its window goes.
#include "platform/TCheckBox.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QPointer>

namespace {

class CheckBox final : public QCheckBox {
public:
    explicit CheckBox(TCheckBox* control)
        : m_control(control)
    {
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            GuardedCall([this, on] {
                if (m_control)
                    m_control->SetChecked(on);
            });
        });
    }

    void detach() noexcept { m_control = nullptr; }

private:
    TCheckBox* m_control;
};

} // namespace

struct TCheckBox::Impl {
    QPointer<CheckBox> box;
};

TCheckBox::TCheckBox(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

TCheckBox::~TCheckBox()
{
    Destroying();
    DestroyHandle();
}

void TCheckBox::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (QCheckBox* box = m_impl->box)
        box->setText(toQString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TCheckBox::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    if (QCheckBox* box = m_impl->box; box && box->isChecked() != value) {
        const QSignalBlocker quiet(box);
        box->setChecked(value);
    }
    Click();
}

void TCheckBox::syncFont()
{
    if (m_impl->box)
        NativeControl::ApplyFont(m_impl->box, Font(), QPalette::WindowText);
}

void TCheckBox::CreateWnd()
{
    TWinControl::CreateWnd();
    auto* box = new CheckBox(this);
    box->setText(toQString(m_caption));
    box->setChecked(m_checked);
    m_impl->box = box;
    syncFont();
    NativeControl::Attach(*this, box);
}

void TCheckBox::DestroyWnd()
{
    if (CheckBox* box = m_impl->box)
        box->detach();
    m_impl->box.clear();
    TWinControl::DestroyWnd();
}

void TCheckBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        syncFont();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        NativeControl::Fit(*this, m_impl->box);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
