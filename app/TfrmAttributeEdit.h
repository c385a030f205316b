// The "Edit Attribute" dialog: an attribute's name, its type and its default value, for a new
// attribute or an existing one. Adding the attribute to the library and its files is the
// caller's.
#pragma once

#include "platform/TForm.h"

class TAttribute;
class TBevel;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TRadioGroup;
class TStatusBar;

// Shown modally for one attribute and freed at once. An existing attribute (one with a name or a
// slot) keeps its type: the type group is disabled. OK checks everything before it stores
// anything, so a refused OK, and Cancel, leave Attribute as it was. Main thread only.
class TfrmAttributeEdit : public TForm {
public:
    explicit TfrmAttributeEdit(TComponent* owner);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* edtName = nullptr;
    TEdit* edtDefault = nullptr;
    TRadioGroup* rgpType = nullptr;
    TCheckBox* cbxDefault = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TStatusBar* barStatus = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;

    // The attribute entered, set before the form shows; written only by an OK that passed the
    // checks. Not owned.
    TAttribute* Attribute = nullptr;

    void FormShow(TObject& Sender);
    void rgpTypeClick(TObject& Sender);
    void btnOKClick(TObject& Sender);

private:
    void alignFields();
};

// Shows the dialog for attribute through ShowModalForm; true when it closed with OK, and
// attribute then holds what was entered.
bool RunAttributeEdit(TAttribute& attribute);
