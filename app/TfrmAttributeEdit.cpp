// The attribute dialog's layout, its showing of an attribute by type, and its OK: the name and
// the default are checked before anything is stored.
#include "TfrmAttributeEdit.h"

#include "model/Attributes.h"
#include "model/SmallInt.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormControls.h"
#include "platform/ModalForms.h"
#include "platform/Prompts.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TRadioGroup.h"
#include "platform/TStatusBar.h"

#include <algorithm>
#include <memory>

namespace {

// The least room between a label and the field it names.
constexpr int FieldGap = 6;

} // namespace

TfrmAttributeEdit::TfrmAttributeEdit(TComponent* owner)
    : TForm(owner)
{
    SetUpDialogForm(*this, "frmAttributeEdit", "Edit Attribute", 334, 247);

    auto place = [this](auto* control, const char* name, int left, int top, int width, int height) {
        PlaceControl(*this, *control, name, left, top, width, height);
        return control;
    };
    Bevel1 = place(new TBevel(this), "Bevel1", 4, 4, 326, 184);
    Label1 = place(new TLabel(this), "Label1", 12, 14, 80, 14);
    Label1->SetCaption("Attribute Name:");
    edtName = place(new TEdit(this), "edtName", 100, 10, 222, 21);
    Label3 = place(new TLabel(this), "Label3", 12, 42, 80, 14);
    Label3->SetCaption("Attribute Type:");
    rgpType = place(new TRadioGroup(this), "rgpType", 100, 38, 222, 80);
    rgpType->SetItems({ "Text", "Yes/No", "Number" });
    Label2 = place(new TLabel(this), "Label2", 12, 130, 80, 14);
    Label2->SetCaption("Default Value:");
    edtDefault = place(new TEdit(this), "edtDefault", 100, 126, 222, 21);
    cbxDefault = place(new TCheckBox(this), "cbxDefault", 100, 154, 17, 17);
    alignFields();
    Bevel2 = place(new TBevel(this), "Bevel2", 4, 192, 326, 2);
    btnOK = place(new TButton(this), "btnOK", 174, 199, 75, 25);
    btnOK->SetCaption("OK");
    btnOK->SetDefault(true);
    btnCancel = place(new TButton(this), "btnCancel", 255, 199, 75, 25);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    barStatus = new TStatusBar(this);
    barStatus->SetName("barStatus");
    barStatus->SetParent(this);
    barStatus->SetAlign(alBottom);

    OnShow = [this](TObject& sender) { FormShow(sender); };
    rgpType->OnClick = [this](TObject& sender) { rgpTypeClick(sender); };
    btnOK->OnClick = [this](TObject& sender) { btnOKClick(sender); };
    rgpType->SetItemIndex(atText);
}

void TfrmAttributeEdit::alignFields()
{
    // The labels are as wide as their text, and the font standing in for Arial may be wider
    // than Arial: the fields then start right of the widest label, still ending where they did.
    int column = edtName->Left();
    for (TLabel* label : { Label1, Label2, Label3 })
        column = std::max(column, label->Left() + label->Width() + FieldGap);
    if (column == edtName->Left())
        return;
    for (TControl* field : std::initializer_list<TControl*> { edtName, rgpType, edtDefault }) {
        const int right = field->Left() + field->Width();
        field->SetBounds(column, field->Top(), right - column, field->Height());
    }
    cbxDefault->SetLeft(column);
}

void TfrmAttributeEdit::FormShow(TObject& Sender)
{
    // The files hold a slot of the attribute's type: an attribute with a slot, or a name, keeps
    // its type, even one read from a file without a name.
    rgpType->SetEnabled(Attribute->Name.empty() && Attribute->Index < 0);
    edtName->SetText(Attribute->Name);
    const int type = Attribute->AttrType;
    if (type >= 0 && type < static_cast<int>(rgpType->Items().size()))
        rgpType->SetItemIndex(type);
    switch (type) {
    case atText:
        edtDefault->SetText(Attribute->DefaultText);
        break;
    case atYesNo:
        cbxDefault->SetChecked(Attribute->DefaultBool != 0);
        break;
    case atNumber:
        edtDefault->SetText(std::to_string(Attribute->DefaultNumber));
        break;
    default:
        break;
    }
    rgpTypeClick(Sender);
}

void TfrmAttributeEdit::rgpTypeClick(TObject&)
{
    if (rgpType->ItemIndex() == atYesNo) {
        edtDefault->SetText({});
        edtDefault->SetEnabled(false);
        cbxDefault->SetEnabled(true);
    } else {
        cbxDefault->SetChecked(false);
        cbxDefault->SetEnabled(false);
        edtDefault->SetEnabled(true);
    }
}

void TfrmAttributeEdit::btnOKClick(TObject&)
{
    const int type = rgpType->ItemIndex();
    const SmallIntReading number = ReadSmallInt(edtDefault->Text());
    if (edtName->Text().empty()
        || (type == atNumber && number.Status == SmallIntStatus::NotANumber)) {
        ShowMessage("Invalid options.  Please correct before continuing.");
        return;
    }
    // Refused before anything is stored, so the attribute still matches its list entry.
    if (type == atNumber && number.Status == SmallIntStatus::OutOfRange) {
        Application->ShowException(ERangeError());
        return;
    }
    Attribute->Name = edtName->Text();
    if (rgpType->Enabled())
        Attribute->AttrType = static_cast<std::int8_t>(type);
    switch (Attribute->AttrType) {
    case atText:
        Attribute->DefaultText = edtDefault->Text();
        break;
    case atYesNo:
        Attribute->DefaultBool = cbxDefault->Checked() ? 1 : 0;
        break;
    case atNumber:
        Attribute->DefaultNumber = number.Value;
        break;
    default:
        break;
    }
    SetModalResult(mrOk);
}

bool RunAttributeEdit(TAttribute& attribute)
{
    const auto form = std::make_unique<TfrmAttributeEdit>(nullptr);
    form->Attribute = &attribute;
    return ShowModalForm(*form) == mrOk;
}
