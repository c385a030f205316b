// The radio group on a QGroupBox holding one QRadioButton per option; the buttons' toggles come
// back to the control, and the control's choice goes to the buttons without a toggle reported.
#include "platform/TRadioGroup.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/Exceptions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An option whose arrow keys choose the option before or after it, round the end, as Windows
// does; Qt's own arrows would only go where its focus is.
class Option final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left ? -1
            : event->key() == Qt::Key_Down || event->key() == Qt::Key_Right         ? 1
                                                                                    : 0;
        QButtonGroup* options = group();
        if (!step || !options || event->modifiers() & ~Qt::KeypadModifier) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        event->accept();
        const int count = int(options->buttons().size());
        for (int i = options->id(this), n = 1; n < count; ++n) {
            i = (i + step + count) % count;
            if (QAbstractButton* next = options->button(i); next && next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                next->click();
                return;
            }
        }
    }
};

class RadioGroupWidget final : public FocusReportingWidget<QGroupBox, TRadioGroup> {
public:
    explicit RadioGroupWidget(TRadioGroup& control)
        : FocusReportingWidget(control)
        , m_buttons(this)
    {
        setTitle(toQString(control.Caption()));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 0, 8, 2);
        column->setSpacing(0);
        const auto& items = control.Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* button = new Option(toQString(items[i]), this);
            column->addWidget(button);
            m_buttons.addButton(button, int(i));
        }
        connect(&m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on)
                toControl([id](TRadioGroup& group) { group.SetItemIndex(id); });
        });
    }

    // Shows index chosen (-1: none) and makes its button the one Tab stops at.
    void choose(int index)
    {
        const QSignalBlocker quiet(m_buttons);
        if (QAbstractButton* button = m_buttons.button(index)) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = m_buttons.checkedButton()) {
            // An exclusive group keeps one button on; none takes leaving it for a moment.
            m_buttons.setExclusive(false);
            checked->setChecked(false);
            m_buttons.setExclusive(true);
        }
        const QList<QAbstractButton*> buttons = m_buttons.buttons();
        QAbstractButton* stop = m_buttons.button(index >= 0 ? index : 0);
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
        if (parentWidget())
            parentWidget()->setFocusProxy(stop);
    }

private:
    QButtonGroup m_buttons;
};

} // namespace

TRadioGroup::TRadioGroup(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 185, 105);
    SetTabStop(true);
}

void TRadioGroup::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (auto* group = native().widget<QGroupBox>())
        group->setTitle(toQString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TRadioGroup::SetItems(std::vector<std::string> items)
{
    m_items = std::move(items);
    m_itemIndex = -1;
    if (HandleAllocated())
        RecreateWnd();
}

void TRadioGroup::SetItemIndex(int value)
{
    if (value < -1 || value >= int(m_items.size()))
        throw ERangeError();
    if (value == m_itemIndex)
        return;
    m_itemIndex = value;
    if (auto* group = native().widget<RadioGroupWidget>())
        group->choose(value);
    Click();
}

void TRadioGroup::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* group = new RadioGroupWidget(*this);
    native().show(group, QPalette::WindowText);
    group->choose(m_itemIndex);
}
