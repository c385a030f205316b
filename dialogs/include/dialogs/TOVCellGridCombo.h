// The grid's drop-down cell editor: an editor link (edCustom) that edits a cell with a list of
// fixed choices.
#pragma once

#include "grid/TEditLink.h"
#include "platform/TComboBox.h"
#include "platform/TStringList.h"

#include <memory>
#include <string>
#include <vector>

// Each edit gets a new drop-down list combo box, owned by the grid's owner and parented to the
// grid's parent, at the cell. Choosing an item commits at once and ends the edit, as leaving the
// combo does; Up and Down move through the list. A cell text that is none of the items shows no
// choice and stays when the edit ends without one. The combo of the edit before is freed once
// the running handler has returned, so there is one combo at a time and none is freed inside
// its own event. The link has no owner unless given one: its creator frees it.
class TOVCellGridCombo : public grid::TEditLink {
public:
    explicit TOVCellGridCombo(TComponent* owner = nullptr);
    ~TOVCellGridCombo() override;

    // Runs with the link as sender just before the combo's value is read back.
    TNotifyEvent OnGetValue;
    // The combo of the running (or last) edit; nullptr before the first.
    TComboBox* Combo() const noexcept { return m_combo; }
    // The choices, copied into the combo each time an edit starts.
    TStringList& Items() noexcept { return m_items; }
    const TStringList& Items() const noexcept { return m_items; }

    TWinControl* GetEditControl() override;
    void CreateEditor(TWinControl* parent) override;
    void DestroyEditor() override;
    // Places the combo over the cell r (the grid's client coordinates) in the grid's parent.
    void SetRect(const TRect& r) override;
    std::string GetEditorValue() override;
    void SetEditorValue(const std::string& value) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The combo's exit: commits through EditExit. A late event of a combo of an
    // earlier edit is ignored.
    void comboExit(TObject& sender);
    // The combo's change (a user's choice): the grid takes the focus, and the edit commits.
    void comboChange(TObject& sender);
    // Silences a combo and frees it from the message loop.
    void retire(TComboBox* combo);
    void freeRetired();

    TStringList m_items;
    TComboBox* m_combo = nullptr;
    // The text the edit was given, for an edit that ends with nothing chosen.
    std::string m_given;
    // Combos of earlier edits waiting to be freed.
    std::vector<TComboBox*> m_retired;
    bool m_freeQueued = false;
    // Tells a queued free whether the link still lives.
    std::shared_ptr<TOVCellGridCombo*> m_self;
};
