// The "Options" dialog's layout and its OK.
#include "TfrmSystemOptions.h"

#include "model/Globals.h"
#include "platform/FormControls.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TStatusBar.h"

// Builds every control by hand with SetName, SetParent and SetBounds in turn, then calls
// FormCreate last, since it reads the check box made above it.
TfrmSystemOptions::TfrmSystemOptions(TComponent* owner)
    : TForm(owner)
{
    SetUpDialogForm(*this, "frmSystemOptions", "Options", 284, 114);
    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(4, 4, 276, 41);
    cbxAutoCheckForUpdate = new TCheckBox(this);
    cbxAutoCheckForUpdate->SetName("cbxAutoCheckForUpdate");
    cbxAutoCheckForUpdate->SetParent(this);
    cbxAutoCheckForUpdate->SetBounds(12, 16, 260, 17);
    cbxAutoCheckForUpdate->SetCaption("Check For Updates When Program Starts");
    Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(this);
    Bevel2->SetBounds(4, 50, 276, 2);
    btnOK = new TButton(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetBounds(120, 60, 75, 25);
    btnOK->SetCaption("OK");
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject& sender) { btnOKClick(sender); };
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetBounds(201, 60, 75, 25);
    btnCancel->SetCaption("Cancel");
    // Cancel closes the modal form through this result alone and never reaches btnOKClick, so
    // AutoCheckForUpdates keeps its old value.
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    FormCreate(*this);
}

void TfrmSystemOptions::FormCreate(TObject&)
{
    // The box starts from the stored setting each time the dialog is built, so a cancelled change
    // never shows again.
    cbxAutoCheckForUpdate->SetChecked(AutoCheckForUpdates);
}

void TfrmSystemOptions::btnOKClick(TObject&)
{
    // The setting is written before the modal result is set, so it is already stored when the
    // caller sees mrOk.
    AutoCheckForUpdates = cbxAutoCheckForUpdate->Checked();
    SetModalResult(mrOk);
}
