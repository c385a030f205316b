// The pick-one window's layout.
#include "dialogs/TfrmComboSelect.h"

#include "platform/FormControls.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TLabel.h"
#include "platform/TStatusBar.h"

// Builds the whole layout in code and sets no handlers; the buttons close the window through their
// modal results, mrOk and mrCancel.
TfrmComboSelect::TfrmComboSelect(TComponent* owner)
    : TForm(owner)
{
    SetBorderStyle(bsDialog);
    SetBorderIcons({ biSystemMenu });
    SetPosition(poScreenCenter);
    Font().SetName("Arial");
    Font().SetSize(8);
    SetClientWidth(357);
    SetClientHeight(136);

    // The frames first, so that the controls made after them stay in front.
    auto bevel = [this](const char* name, int top, int height) {
        auto* b = new TBevel(this);
        b->SetName(name);
        b->SetParent(this);
        // With the client width of 357, each frame runs from 8 to 349, leaving a margin of 8 on
        // both sides.
        b->SetBounds(8, top, 341, height);
        return b;
    };
    // Bevel1 spans 6 to 62 and frames the label and the combo box, which spans 32 to 53; Bevel2
    // spans 66 to 104 and frames the buttons, which span 72 to 97.
    Bevel1 = bevel("Bevel1", 6, 56);
    Bevel2 = bevel("Bevel2", 66, 38);

    lblText = PlaceLabel(*this, "lblText", 18, 16);

    cbxOptions = new TComboBox(this);
    cbxOptions->SetName("cbxOptions");
    cbxOptions->SetParent(this);
    cbxOptions->SetBounds(18, 32, 321, 21);

    btnOK = PlaceButton(*this, "btnOK", 183, 72, 75, 25, "OK", mrOk);
    btnOK->SetDefault(true);
    btnCancel = PlaceButton(*this, "btnCancel", 264, 72, 75, 25, "Cancel", mrCancel);
    // Escape presses Cancel and Enter presses OK.
    btnCancel->SetCancel(true);

    barStatus = new TStatusBar(this);
    barStatus->SetName("barStatus");
    barStatus->SetParent(this);
}
