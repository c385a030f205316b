// The drop-down list on a non-editable QComboBox. The control keeps the items and the index and
// hands them to a new widget each time its window is created; the widget's choices come back
// through the exception boundary.
#include "platform/TComboBox.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/Application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace {

class ComboWidget final : public QComboBox {
public:
    explicit ComboWidget(std::function<void(int)> chose)
    {
        setEditable(false);
        // A choice of the user, by mouse, keys or wheel; not a change made by code.
        connect(this, &QComboBox::activated, this, [this, chose = std::move(chose)](int index) {
            GuardedCall([&] {
                if (m_attached)
                    chose(index);
            });
        });
    }

    void detach() noexcept { m_attached = false; }

private:
    bool m_attached = true;
};

} // namespace

struct TComboBox::Impl {
    QPointer<ComboWidget> combo;
};

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    m_items.OnChange = [this](TObject&) { itemsChanged(); };
}

TComboBox::~TComboBox()
{
    Destroying();
    m_items.OnChange = nullptr;
    DestroyHandle();
}

void TComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= m_items.Count())
        throw ERangeError();
    m_itemIndex = value;
    m_itemText = value >= 0 ? m_items[value] : std::string();
    if (QComboBox* combo = m_impl->combo) {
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
    QComboBox* combo = m_impl->combo;
    return combo && combo->view() && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    QComboBox* combo = m_impl->combo;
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
    QComboBox* combo = m_impl->combo;
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    QStringList texts;
    texts.reserve(m_items.Count());
    for (int i = 0; i < m_items.Count(); ++i)
        texts.append(toQString(m_items[i]));
    combo->clear();
    combo->addItems(texts);
    // Qt selects the first item of a list that was empty; ours selects none until told.
    combo->setCurrentIndex(m_itemIndex);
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

void TComboBox::syncFont()
{
    if (m_impl->combo)
        NativeControl::ApplyFont(m_impl->combo, Font(), QPalette::ButtonText);
}

void TComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    auto* combo = new ComboWidget([this](int index) { userChose(index); });
    m_impl->combo = combo;
    fillWidget();
    syncFont();
    NativeControl::Attach(*this, combo);
}

void TComboBox::DestroyWnd()
{
    if (ComboWidget* combo = m_impl->combo)
        combo->detach();
    m_impl->combo.clear();
    TWinControl::DestroyWnd();
}

void TComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        syncFont();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        NativeControl::Fit(*this, m_impl->combo);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
