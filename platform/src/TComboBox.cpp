// The combo box on a QComboBox, editable for csDropDown. The control keeps the items, the index
// and the edit box's text and hands them to a new widget each time its window is created; the
// widget's choices and edits come back through the exception boundary. A combo box given a look
// of its own draws its closed box through ComboLookStyle.
#include "platform/TComboBox.h"

#include "ComboLookStyle.h"
#include "EditingWidget.h"
#include "GuiPrivate.h"
#include "platform/Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>

// Routes the widget's signals into the control; the widget code calls the control's choice, typing
// and drop-down handlers only through these static members.
class ComboAccess {
public:
    static void Chose(TComboBox& combo, int index) { combo.userChose(index); }
    static void Typed(TComboBox& combo, std::string text) { combo.userTyped(std::move(text)); }
    static void DroppedDown(TComboBox& combo)
    {
        // OnDropDown and OnCloseUp are optional; an unassigned handler is simply skipped.
        if (combo.OnDropDown)
            combo.OnDropDown(combo);
    }
    static void ClosedUp(TComboBox& combo)
    {
        if (combo.OnCloseUp)
            combo.OnCloseUp(combo);
    }
};

namespace {

class ComboWidget;

// The edit box of an editable combo box: its context menu is the combo box's.
class ComboLine final : public QLineEdit {
public:
    explicit ComboLine(ComboWidget& combo);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ComboWidget& m_combo;
};

class ComboWidget final : public EditingWidget<QComboBox, TComboBox> {
public:
    explicit ComboWidget(TComboBox& control)
        : EditingWidget(control)
    {
        // The widget starts non-editable; CreateWnd calls applyStyle right after construction to
        // add an edit box for csDropDown.
        setEditable(false);
        // A choice of the user, by mouse, keys or wheel; not a change made by code.
        connect(this, &QComboBox::activated, this, [this](int index) {
            toControl([index](TComboBox& combo) { ComboAccess::Chose(combo, index); });
        });
    }

    void applyStyle(TComboBoxStyle style)
    {
        // Muted so that swapping the edit box in or out does not echo changes back to the control.
        const QSignalBlocker quiet(this);
        if (style == csDropDownList) {
            setEditable(false);
            return;
        }
        // An already editable box keeps its ComboLine and connection, so applying csDropDown again
        // adds no second edit box or second handler.
        if (isEditable())
            return;
        setEditable(true);
        auto* line = new ComboLine(*this);
        setLineEdit(line);
        // Qt would add typed texts to the items.
        setInsertPolicy(QComboBox::NoInsert);
        // Without a completer, typing is not auto-completed to an item's text, so the control
        // receives exactly what was typed.
        setCompleter(nullptr);
        // textEdited fires only for user edits, not for setEditText, so texts set by code do not
        // come back as typing.
        connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
            toControl([&](TComboBox& combo) { ComboAccess::Typed(combo, text.toStdString()); });
        });
    }

    // Draws the closed box in look from now on, with its face in face.
    void applyLook(const TComboLook& look, QColor face)
    {
        // The look style is created once and reused; the QPointer becomes null if the style is
        // destroyed.
        if (!m_lookStyle) {
            m_lookStyle = new ComboLookStyle(this);
            setStyle(m_lookStyle);
        }
        m_lookStyle->set(look, face);
        QPalette palette = this->palette();
        for (QPalette::ColorRole role : { QPalette::Base, QPalette::Window, QPalette::Button })
            palette.setColor(role, face);
        setPalette(palette);
        if (QLineEdit* line = lineEdit()) {
            QPalette linePalette = line->palette();
            linePalette.setColor(QPalette::Base, face);
            line->setPalette(linePalette);
        }
        // The edit box follows the text area, which a new button width moves.
        QResizeEvent resized(size(), size());
        QApplication::sendEvent(this, &resized);
        update();
    }

    void showPopup() override
    {
        toControl([](TComboBox& combo) { ComboAccess::DroppedDown(combo); });
        // OnDropDown runs first; the popup opens only if the widget still has its control
        // afterwards.
        if (m_control)
            QComboBox::showPopup();
    }

    void hidePopup() override
    {
        // OnCloseUp fires only when a visible popup was actually closed, not when hidePopup is
        // called on a closed box.
        const bool was = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (was)
            toControl([](TComboBox& combo) { ComboAccess::ClosedUp(combo); });
    }

    // Exposes the protected handler so that ComboLine's right clicks show the combo box's own
    // menu.
    void menuAt(QContextMenuEvent* event) { contextMenuEvent(event); }

    QString fitting(const QString& text) const override
    {
        const auto* combo = static_cast<const TComboBox*>(m_control);
        if (!combo || !lineEdit())
            return text;
        // Passes MaxLength together with the edit box's current and selected text to fitToLimit,
        // so the limit applies to the whole edit box.
        return fitToLimit(text, combo->MaxLength(), lineEdit()->text(), lineEdit()->selectedText());
    }

    bool insertText(const QString& text) override
    {
        const QString fits = fitting(text);
        // An empty fit means nothing can go in, and false reports the refusal to the caller.
        if (!lineEdit() || fits.isEmpty())
            return false;
        const QString before = lineEdit()->text();
        lineEdit()->insert(fits);
        // True only if the text really changed, such as when the insert replaced a selection with
        // different text.
        return lineEdit()->text() != before;
    }

    QString copyableText() const override
    {
        return lineEdit() ? lineEdit()->selectedText() : QString();
    }

    void removeSelection() override
    {
        if (lineEdit() && lineEdit()->hasSelectedText())
            lineEdit()->del();
    }

protected:
    QMenu* standardMenu() override
    {
        // A non-editable box has no edit box and so offers no standard menu.
        return lineEdit() ? lineEdit()->createStandardContextMenu() : nullptr;
    }
    QString contents() const override { return currentText(); }

private:
    QPointer<ComboLookStyle> m_lookStyle;
};

ComboLine::ComboLine(ComboWidget& combo)
    : QLineEdit(&combo)
    , m_combo(combo)
{
}

void ComboLine::contextMenuEvent(QContextMenuEvent* event)
{
    m_combo.menuAt(event);
}

// Hands the items to the widget, showing the item at index (-1: none), and with an edit box
// text there.
void fill(QComboBox& combo, const TStringList& items, int index, const std::string& text)
{
    const QSignalBlocker quiet(combo);
    QStringList texts;
    texts.reserve(items.Count());
    for (int i = 0; i < items.Count(); ++i)
        texts.append(toQString(items[i]));
    // Rebuilt from scratch, so the widget's list always mirrors the control's items exactly.
    combo.clear();
    combo.addItems(texts);
    // Qt selects the first item of a list that was empty; ours selects none until told.
    combo.setCurrentIndex(index);
    if (combo.isEditable())
        combo.setEditText(toQString(text));
}

} // namespace

TComboBox::TComboBox(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    // Any change to the items rechecks the selection and refills the widget.
    m_items.OnChange = [this](TObject&) { itemsChanged(); };
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    // A drop-down list has no free text; switching to csDropDown seeds the edit box with the
    // selected item's text.
    if (m_style == csDropDownList)
        m_text.clear();
    else
        m_text = m_itemText;
    if (auto* combo = native().widget<ComboWidget>()) {
        combo->applyStyle(value);
        fillWidget();
        lookChanged();
    }
}

void TComboBox::SetLook(const TComboLook& look)
{
    // The first SetLook always applies, even if it equals the default look, because m_ownLook is
    // still false then.
    if (m_ownLook && look == m_look)
        return;
    m_look = look;
    m_ownLook = true;
    lookChanged();
}

void TComboBox::lookChanged()
{
    auto* combo = native().widget<ComboWidget>();
    if (!combo || !m_ownLook)
        return;
    // A flat box disabled shows its parent's colour; its own comes back with the enabling.
    const bool parents = m_look.Flat && !Enabled() && Parent();
    combo->applyLook(m_look, toQColor(ColorToRGB(parents ? Parent()->Color() : Color())));
}

void TComboBox::WndProc(TMessage& message)
{
    // The base handles the message first, so Enabled, Color and the parent's colour are already
    // current when lookChanged reads them.
    TNativeControl::WndProc(message);
    switch (message.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
        lookChanged();
        break;
    default:
        break;
    }
}

void TComboBox::SetItemIndex(int value)
{
    // -1 means no selection; with 3 items, -1 to 2 are accepted and 3 throws.
    if (value < -1 || value >= m_items.Count())
        throw ERangeError();
    m_itemIndex = value;
    m_itemText = value >= 0 ? m_items[value] : std::string();
    if (m_style == csDropDown)
        m_text = m_itemText;
    if (auto* combo = native().widget<QComboBox>()) {
        // Muted so that this change made by code does not reach the control as a user edit.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(value);
        if (combo->isEditable())
            combo->setEditText(toQString(m_text));
    }
}

std::string TComboBox::Text() const
{
    if (m_style == csDropDown)
        return m_text;
    return m_itemIndex >= 0 ? m_items[m_itemIndex] : std::string();
}

void TComboBox::SetText(std::string value)
{
    const int index = m_items.IndexOf(value);
    // In csDropDownList the text can only select an item, so it goes through SetItemIndex and its
    // range check.
    if (m_style == csDropDownList) {
        SetItemIndex(index);
        return;
    }
    m_itemIndex = index;
    m_itemText = index >= 0 ? m_items[index] : std::string();
    m_text = std::move(value);
    if (auto* combo = native().widget<QComboBox>()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
        combo->setEditText(toQString(m_text));
    }
}

void TComboBox::SetDropDownCount(int value)
{
    // Clamped so the popup shows at least one row: 0 becomes 1.
    m_dropDownCount = value < 1 ? 1 : value;
    if (auto* combo = native().widget<QComboBox>())
        combo->setMaxVisibleItems(m_dropDownCount);
}

void TComboBox::SetDropWidth(int value)
{
    m_dropWidth = value < 0 ? 0 : value;
    if (auto* combo = native().widget<QComboBox>(); combo && combo->view())
        combo->view()->setMinimumWidth(m_dropWidth);
}

bool TComboBox::DroppedDown() const
{
    const auto* combo = native().widget<QComboBox>();
    return combo && combo->view() && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    auto* combo = native().widget<QComboBox>();
    // Does nothing without a widget, when the popup is already in the asked state, or when asked
    // to open while the control is not showing.
    if (!combo || value == DroppedDown() || (value && !Showing()))
        return;
    if (value)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TComboBox::itemsChanged()
{
    // The selection survives only if the same position still holds the same text; an item inserted
    // above it, for instance, shifts it and clears the selection.
    if (m_itemIndex >= m_items.Count() || (m_itemIndex >= 0 && m_items[m_itemIndex] != m_itemText))
        m_itemIndex = -1, m_itemText.clear();
    fillWidget();
}

void TComboBox::fillWidget()
{
    if (auto* combo = native().widget<QComboBox>())
        fill(*combo, m_items, m_itemIndex, m_text);
}

void TComboBox::userChose(int index)
{
    // Indices outside the items are ignored rather than thrown, since they come from the widget.
    if (index < -1 || index >= m_items.Count())
        return;
    m_itemIndex = index;
    m_itemText = index >= 0 ? m_items[index] : std::string();
    if (m_style == csDropDown)
        m_text = m_itemText;
    // Only user actions fire OnChange; SetItemIndex and SetText change the selection silently.
    Change();
}

void TComboBox::userTyped(std::string text)
{
    m_text = std::move(text);
    // Typed text that equals an item's text also selects that item.
    m_itemIndex = m_items.IndexOf(m_text);
    m_itemText = m_itemIndex >= 0 ? m_items[m_itemIndex] : std::string();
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
    // The style is applied before fill, because fill sets the edit text only on an editable box.
    combo->applyStyle(m_style);
    combo->setMaxVisibleItems(m_dropDownCount);
    if (combo->view())
        combo->view()->setMinimumWidth(m_dropWidth);
    fill(*combo, m_items, m_itemIndex, m_text);
    native().show(combo, QPalette::ButtonText);
    // The look is applied after the widget is shown, since lookChanged does nothing until native()
    // holds the widget.
    lookChanged();
}
