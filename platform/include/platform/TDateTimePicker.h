// The date and time picker: a date or a time of day, typed, stepped or chosen in a calendar.
#pragma once

#include "platform/DateTime.h"
#include "platform/TNativeControl.h"

#include <string>

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateMode {
    dmComboBox, // a calendar drops down
    dmUpDown // arrows step the part under the caret
};

// Shows DateTime's date (dtkDate) or its time of day (dtkTime) by Format, a Qt date-time
// format ("" for the kind's default: "yyyy-MM-dd" or "HH:mm:ss"). With ShowCheckbox a check box
// stands in the field; unticked, the value shows but cannot be edited, and Checked says so. A
// change by the user (value or check box) runs OnChange, a change by code does not. Keys,
// characters and the clipboard reach the control first (see TNativeControl). Main thread only.
class TDateTimePicker : public TNativeControl {
public:
    explicit TDateTimePicker(TComponent* owner);

    TDateTimeKind Kind() const noexcept { return m_kind; }
    void SetKind(TDateTimeKind value);
    TDTDateMode DateMode() const noexcept { return m_dateMode; }
    void SetDateMode(TDTDateMode value);
    const std::string& Format() const noexcept { return m_format; }
    void SetFormat(std::string value);
    // To the millisecond; the kind not shown keeps its part.
    TDateTime DateTime() const noexcept { return m_dateTime; }
    void SetDateTime(TDateTime value);
    bool ShowCheckbox() const noexcept { return m_showCheckbox; }
    void SetShowCheckbox(bool value);
    bool Checked() const noexcept { return m_checked; }
    void SetChecked(bool value);
    // What the field shows.
    std::string Text() const;

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;

private:
    friend class PickerAccess;
    void userSet(TDateTime value);
    void userChecked(bool value);
    void applyToWidget();

    std::string m_format;
    TDateTime m_dateTime = 0;
    TDateTimeKind m_kind = dtkDate;
    TDTDateMode m_dateMode = dmComboBox;
    bool m_showCheckbox = false;
    bool m_checked = true;
};
