// TEditLink: the program's own cell editor for edCustom cells. The grid drives a link through
// its virtuals in a fixed order (TCellGridLink.cpp): CreateEditor, SetRect, SetVisible(true),
// ApplyCellLook, ApplyProperties, OnGetEditorProp, SetEditorValue(cell text), SetFocus(true);
// when the edit ends, SetVisible(false) for an in-place link, and a popup form goes, by whichever
// road the edit ended. The value comes back through EditExit, which a descendant attaches to its
// control's exit (and change) notification, and from a popup as it goes.
//
// A link belongs to one edit at a time: it writes only into the cell that edit started on, and
// only until the edit's EditorToCell returns. Whatever its control reports after that (a late
// exit, a change, a deactivation) writes nothing.
#pragma once

#include "platform/TCanvas.h"
#include "platform/TComponent.h"
#include "platform/TControl.h"

#include <cstdint>
#include <string>

class TForm;

namespace grid {

class TCellGrid;

enum TEditStyle { esInplace, esPopup };

class TEditLink : public TComponent {
public:
    explicit TEditLink(TComponent* owner);
    ~TEditLink() override;

    int Tag() const noexcept { return m_tag; }
    void SetTag(int value) noexcept { m_tag = value; }
    // esPopup: the popup takes the cell's width.
    bool AutoPopupWidth() const noexcept { return m_autoPopupWidth; }
    void SetAutoPopupWidth(bool value) noexcept { m_autoPopupWidth = value; }
    // The control in the cell, or on a borderless popup form at the cell.
    TEditStyle EditStyle() const noexcept { return m_editStyle; }
    void SetEditStyle(TEditStyle value) noexcept { m_editStyle = value; }
    int PopupWidth() const noexcept { return m_popupWidth; }
    void SetPopupWidth(int value) noexcept { m_popupWidth = value; }
    int PopupHeight() const noexcept { return m_popupHeight; }
    void SetPopupHeight(int value) noexcept { m_popupHeight = value; }
    // Keys that stay in the control instead of ending the edit (EditKeyDown).
    bool WantKeyLeftRight() const noexcept { return m_wantKeyLeftRight; }
    void SetWantKeyLeftRight(bool value) noexcept { m_wantKeyLeftRight = value; }
    bool WantKeyUpDown() const noexcept { return m_wantKeyUpDown; }
    void SetWantKeyUpDown(bool value) noexcept { m_wantKeyUpDown = value; }
    bool WantKeyHomeEnd() const noexcept { return m_wantKeyHomeEnd; }
    void SetWantKeyHomeEnd(bool value) noexcept { m_wantKeyHomeEnd = value; }
    bool WantKeyPriorNext() const noexcept { return m_wantKeyPriorNext; }
    void SetWantKeyPriorNext(bool value) noexcept { m_wantKeyPriorNext = value; }
    bool WantKeyReturn() const noexcept { return m_wantKeyReturn; }
    void SetWantKeyReturn(bool value) noexcept { m_wantKeyReturn = value; }
    bool WantKeyEscape() const noexcept { return m_wantKeyEscape; }
    void SetWantKeyEscape(bool value) noexcept { m_wantKeyEscape = value; }

    // The grid that showed the link last (nullptr before); not owned.
    TCellGrid* Grid() const noexcept { return m_grid; }
    // The popup form of a running esPopup edit, owned by the link; nullptr otherwise.
    TForm* PopupForm() const noexcept { return m_popupForm; }
    // The cell of the link's edit: real column and row.
    int EditCol() const noexcept { return m_col; }
    int EditRow() const noexcept { return m_row; }
    // True while EditKeyDown hands the focus back to the grid.
    bool KeyExit() const noexcept { return m_keyExit; }
    // Whether the link's edit still runs: its writes reach the cell.
    bool EditLive() const noexcept;

    // A key-down handler a descendant attaches to its control. Tab, Return, Escape, PgUp, PgDn,
    // End and the arrows end the edit unless a WantKey flag keeps them; Home never does. A
    // leaving key gives the grid the focus (the control's exit commits), Escape puts the text
    // back the cell had when the edit started, Return advances, Up and Down move the grid.
    virtual void EditKeyDown(TObject& sender, WORD& key, TShiftState shift);
    // The control; SetRect, SetVisible and SetFocus(true) act on it. None in the base.
    virtual TWinControl* GetEditControl();
    // Makes the control with parent as its parent (the grid, or the popup form).
    virtual void CreateEditor(TWinControl* parent);
    // Frees the control. The grid never calls it: the descendant decides when its control goes.
    virtual void DestroyEditor();
    // True: focuses the control; false: the grid.
    virtual void SetFocus(bool value);
    // Places the control at r (the grid's client coordinates, or the popup form's), less the
    // grid line at the right and bottom.
    virtual void SetRect(const TRect& r);
    virtual void SetVisible(bool value);
    // Called once the control shows, for the descendant's own settings.
    virtual void ApplyProperties();
    // The cell's background colour and font.
    virtual void ApplyCellLook(TColor color, const TFont& font);
    virtual std::string GetEditorValue();
    // The cell's text, when the edit starts.
    virtual void SetEditorValue(const std::string& value);

    // The standard commit: reads GetEditorValue into the cell, ends the grid's edit and closes
    // the control's window. Does nothing once the link's edit is over.
    void EditExit();
    // Writes value into the edit's cell while the edit runs, when it differs from the cell's.
    void SetCellFromLink(const std::string& value);
    // EditExit, then the popup form goes.
    void PopupExit();
    // The popup form's OnDeactivate: during a leaving key only the value is written (the key
    // ends the edit); otherwise PopupExit.
    void PopupDeactivate(TObject& sender);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The grid's edCustom road (TCellGridLink.cpp) starts and ends the link's part of an edit.
    friend class TCellGrid;

    // The text of the edit's cell now.
    std::string cellText() const;
    // Hides the popup form and frees it once the running handler has returned.
    void releasePopup();

    int m_tag = 0;
    bool m_autoPopupWidth = false;
    TEditStyle m_editStyle = esInplace;
    int m_popupWidth = 0;
    int m_popupHeight = 0;
    bool m_wantKeyLeftRight = false;
    bool m_wantKeyUpDown = false;
    bool m_wantKeyHomeEnd = false;
    bool m_wantKeyPriorNext = false;
    bool m_wantKeyReturn = false;
    bool m_wantKeyEscape = false;

    TCellGrid* m_grid = nullptr;
    TForm* m_popupForm = nullptr;
    // The edit the link belongs to (the grid's EditSerial when it showed the link), its cell
    // and the text the cell had when it started.
    std::uint32_t m_serial = 0;
    int m_col = -1;
    int m_row = -1;
    std::string m_startText;
    bool m_keyExit = false;
    // Inside EditExit: the control's exit while the edit ends is the same commit.
    bool m_exiting = false;
    // Inside the grid's EditorToCell: the edit ends there, the link only writes.
    bool m_ending = false;
    // Escape is ending the edit: the control's exit writes nothing.
    bool m_cancelled = false;
};

} // namespace grid
