// The date and time picker on a QDateTimeEdit, with the check box as a child at its left edge
// and the text moved past it. The control keeps the value and hands it to a new widget each
// time its window is created.
#include "platform/TDateTimePicker.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

// Gives the widget's signal handlers a way into the picker's private userSet and userChecked,
// which is how a user's change reaches the control.
class PickerAccess {
public:
    static void Set(TDateTimePicker& picker, TDateTime value) { picker.userSet(value); }
    static void Checked(TDateTimePicker& picker, bool value) { picker.userChecked(value); }
};

namespace {

// Day zero of TDateTime: the whole part of a value counts days from this date, and the fraction is
// the time of day.
const QDate dayZero(1899, 12, 30);

// Splits on the floor, so the fraction is never negative. For example, -0.25 gives day -1 and
// fraction 0.75, which is 1899-12-29 18:00. A fraction that rounds up to a full day rolls into the
// next date through addMSecs.
QDateTime toQDateTime(TDateTime value)
{
    const double days = std::floor(value);
    const auto ms = std::llround((value - days) * MSecsPerDay);
    // Days and hours as they are: no time zone moves them over a daylight-saving gap.
    return QDateTime(dayZero.addDays(qint64(days)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

// The inverse of toQDateTime: whole days from day zero plus the time of day as a fraction, so a
// date before day zero still carries a positive fraction.
TDateTime fromQDateTime(const QDateTime& value)
{
    return double(dayZero.daysTo(value.date()))
        + double(value.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

class PickerWidget final : public EditingWidget<QDateTimeEdit, TDateTimePicker> {
public:
    explicit PickerWidget(TDateTimePicker& control)
        : EditingWidget(control)
        , m_check(new QCheckBox(this))
    {
        // The widget works in UTC like toQDateTime, so values going in and coming out are not
        // shifted by a zone.
        setTimeSpec(Qt::UTC);
        // Clicking the box leaves the keyboard focus in the date text.
        m_check->setFocusPolicy(Qt::NoFocus);
        m_check->hide();
        // Carries each change of the widget's value into the control, which stores it and raises
        // OnChange.
        connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
            toControl(
                [&](TDateTimePicker& picker) { PickerAccess::Set(picker, fromQDateTime(value)); });
        });
        // Unticking locks the text before the control hears of the change; ticking unlocks it
        // first as well.
        connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
            lock(!on);
            toControl([on](TDateTimePicker& picker) { PickerAccess::Checked(picker, on); });
        });
    }

    void showCheck(bool show, bool checked)
    {
        // Without the blocker, setChecked would fire toggled and send a change the program made
        // back to the control as if the user had made it.
        const QSignalBlocker quiet(m_check);
        m_check->setChecked(checked);
        m_check->setVisible(show);
        // The text is locked only while the box is both shown and unticked; with no box the value
        // stays editable.
        lock(show && !checked);
        placeCheck();
    }

    QCheckBox& check() noexcept { return *m_check; }

    // Reports whether the insertion changed the text; false when read-only or when the text came
    // out the same.
    bool insertText(const QString& text) override
    {
        if (isReadOnly())
            return false;
        const QString before = this->text();
        lineEdit()->insert(text);
        return this->text() != before;
    }

    // Only the selected part of the text is copied.
    QString copyableText() const override { return lineEdit()->selectedText(); }

    void removeSelection() override
    {
        if (!isReadOnly() && lineEdit()->hasSelectedText())
            lineEdit()->del();
    }

protected:
    QMenu* standardMenu() override { return lineEdit()->createStandardContextMenu(); }
    QString contents() const override { return text(); }

    void resizeEvent(QResizeEvent* event) override
    {
        QDateTimeEdit::resizeEvent(event);
        // The box is re-centred vertically at every new height.
        placeCheck();
    }

private:
    // An unticked value shows greyed and takes neither keys nor steps.
    void lock(bool locked)
    {
        setReadOnly(locked);
        lineEdit()->setEnabled(!locked);
    }

    void placeCheck()
    {
        if (!m_check->isVisible()) {
            lineEdit()->setTextMargins(0, 0, 0, 0);
            return;
        }
        const QSize size = m_check->sizeHint();
        // The box sits 3 pixels in and is centred vertically: with a height of 21 and a box 13
        // high it lands at y 4. The text starts 2 pixels past the box's right edge.
        m_check->setGeometry(3, (height() - size.height()) / 2, size.width(), size.height());
        lineEdit()->setTextMargins(size.width() + 2, 0, 0, 0);
    }

    QCheckBox* m_check;
};

} // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    m_kind = value;
    applyToWidget();
}

void TDateTimePicker::SetDateMode(TDTDateMode value)
{
    m_dateMode = value;
    applyToWidget();
}

void TDateTimePicker::SetFormat(std::string value)
{
    m_format = std::move(value);
    applyToWidget();
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    m_dateTime = value;
    // A program's value goes into the widget with its signals blocked, so unlike a user's change
    // it raises no OnChange.
    if (auto* picker = native().widget<QDateTimeEdit>()) {
        const QSignalBlocker quiet(picker);
        picker->setDateTime(toQDateTime(value));
    }
}

void TDateTimePicker::SetShowCheckbox(bool value)
{
    m_showCheckbox = value;
    // Without a widget the state is only stored; CreateWnd shows it once the window exists.
    if (auto* picker = native().widget<PickerWidget>())
        picker->showCheck(m_showCheckbox, m_checked);
}

void TDateTimePicker::SetChecked(bool value)
{
    m_checked = value;
    if (auto* picker = native().widget<PickerWidget>())
        picker->showCheck(m_showCheckbox, m_checked);
}

std::string TDateTimePicker::Text() const
{
    // Without a window, the text is formatted from the stored value using the same default formats
    // applyToWidget uses.
    if (const auto* picker = native().widget<QDateTimeEdit>())
        return picker->text().toStdString();
    const QString format = !m_format.empty() ? toQString(m_format)
        : m_kind == dtkDate                  ? QStringLiteral("yyyy-MM-dd")
                                             : QStringLiteral("HH:mm:ss");
    return toQDateTime(m_dateTime).toString(format).toStdString();
}

void TDateTimePicker::userSet(TDateTime value)
{
    // Reached from the widget's dateTimeChanged handler through PickerAccess.
    m_dateTime = value;
    if (OnChange)
        OnChange(*this);
}

void TDateTimePicker::userChecked(bool value)
{
    m_checked = value;
    if (OnChange)
        OnChange(*this);
}

void TDateTimePicker::applyToWidget()
{
    auto* picker = native().widget<PickerWidget>();
    if (!picker)
        return;
    // Blocked so that the new format and the stored value set here do not come back as a user's
    // change.
    const QSignalBlocker quiet(picker);
    const QString format = !m_format.empty() ? toQString(m_format)
        : m_kind == dtkDate                  ? QStringLiteral("yyyy-MM-dd")
                                             : QStringLiteral("HH:mm:ss");
    picker->setDisplayFormat(format);
    // The calendar popup is used only for a date kind in dmComboBox mode.
    picker->setCalendarPopup(m_kind == dtkDate && m_dateMode == dmComboBox);
    picker->setDateTime(toQDateTime(m_dateTime));
}

void TDateTimePicker::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* picker = new PickerWidget(*this);
    native().show(picker, QPalette::Text);
    // Format and value go in before showCheck, which then locks or unlocks the text from the
    // stored check state.
    applyToWidget();
    picker->showCheck(m_showCheckbox, m_checked);
}
