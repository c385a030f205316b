// The drop-down list on a non-editable QComboBox. The control keeps the items and the index and
// hands them to a new widget each time its window is created; the widget's choices come back
// through the exception boundary.
#include "platform/TComboBox.h"

#include "GuiPrivate.h"
#include "NativeControl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

class ComboAccess {
public:
    static void Chose(TComboBox& combo, int index) { combo.userChose(index); }
};

namespace {

class ComboWidget final : public FocusReportingWidget<QComboBox, TComboBox> {
public:
    explicit ComboWidget(TComboBox& control)
        : FocusReportingWidget(control)
    {
        setEditable(false);
        // A choice of the user, by mouse, keys or wheel; not a change made by code.
        connect(this, &QComboBox::activated, this, [this](int index) {
            toControl([index](TComboBox& combo) { ComboAccess::Chose(combo, index); });
        });
    }
};

// Hands the items to the widget, showing the item at index (-1: none).
void fill(QComboBox& combo, const TStringList& items, int index)
{
    const QSignalBlocker quiet(combo);
    QStringList texts;
    texts.reserve(items.Count());
    for (int i = 0; i < items.Count(); ++i)
        texts.append(toQString(items[i]));
    combo.clear();
    combo.addItems(texts);
    // Qt selects the first item of a list that was empty; ours selects none until told.
    combo.setCurrentIndex(index);
}

} // namespace

TComboBox::TComboBox(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    m_items.OnChange = [this](TObject&) { itemsChanged(); };
}

void TComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= m_items.Count())
        throw ERangeError();
    m_itemIndex = value;
    m_itemText = value >= 0 ? m_items[value] : std::string();
    if (auto* combo = native().widget<QComboBox>()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(value);
    }
}

std::string TComboBox::Text() const
{
    return m_itemIndex >= 0 ? m_items[m_itemIndex] : std::string();
}

bool TComboBox::DroppedDown() const
{
    const auto* combo = native().widget<QComboBox>();
    return combo && combo->view() && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    auto* combo = native().widget<QComboBox>();
    if (!combo || value == DroppedDown() || (value && !Showing()))
        return;
    if (value)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TComboBox::itemsChanged()
{
    if (m_itemIndex >= m_items.Count() || (m_itemIndex >= 0 && m_items[m_itemIndex] != m_itemText))
        m_itemIndex = -1, m_itemText.clear();
    fillWidget();
}

void TComboBox::fillWidget()
{
    if (auto* combo = native().widget<QComboBox>())
        fill(*combo, m_items, m_itemIndex);
}

void TComboBox::userChose(int index)
{
    if (index < -1 || index >= m_items.Count())
        return;
    m_itemIndex = index;
    m_itemText = index >= 0 ? m_items[index] : std::string();
    Change();
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TComboBox::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* combo = new ComboWidget(*this);
    fill(*combo, m_items, m_itemIndex);
    native().show(combo, QPalette::ButtonText);
}
