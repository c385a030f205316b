// The check box on a QCheckBox, whose toggles come back to the control.
#include "platform/TCheckBox.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"

#include <QCheckBox>

namespace {

// Keys reach the control first as they do in the edits; there is no text to type, copy or
// paste.
class CheckBox final : public EditingWidget<QCheckBox, TCheckBox> {
public:
    explicit CheckBox(TCheckBox& control)
        : EditingWidget(control)
    {
        connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { toControl([on](TCheckBox& box) { box.SetChecked(on); }); });
    }

    bool insertText(const QString&) override { return false; }
    QString copyableText() const override { return {}; }
    void removeSelection() override { }

protected:
    QMenu* standardMenu() override { return nullptr; }
    QString contents() const override { return {}; }
    bool beepsAtRefusal() const override { return false; }
};

} // namespace

TCheckBox::TCheckBox(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCheckBox::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (auto* box = native().widget<QCheckBox>())
        box->setText(toQString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TCheckBox::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    if (auto* box = native().widget<QCheckBox>(); box && box->isChecked() != value) {
        const QSignalBlocker quiet(box);
        box->setChecked(value);
    }
    Click();
}

void TCheckBox::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* box = new CheckBox(*this);
    box->setText(toQString(m_caption));
    box->setChecked(m_checked);
    native().show(box, QPalette::WindowText);
}
