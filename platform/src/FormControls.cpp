// The labels and buttons of a form's layout.
#include "platform/FormControls.h"

#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/TLabel.h"

TLabel* PlaceLabel(TWinControl& parent, std::string name, int left, int top, std::string caption)
{
    // The parent is both the owner, which frees the label with it, and the parent it shows in.
    auto* label = new TLabel(&parent);
    label->SetName(std::move(name));
    label->SetParent(&parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(std::move(caption));
    return label;
}

TButton* PlaceButton(TWinControl& parent, std::string name, int left, int top, int width,
    int height, std::string caption, TModalResult result)
{
    auto* button = new TButton(&parent);
    button->SetName(std::move(name));
    button->SetParent(&parent);
    // Buttons take a full rectangle, while labels keep the size their caption gives them.
    button->SetBounds(left, top, width, height);
    button->SetCaption(std::move(caption));
    // A button with a modal result closes a modal form with that value when clicked.
    button->SetModalResult(result);
    return button;
}

void PlaceControl(TWinControl& parent, TControl& control, std::string name, int left, int top,
    int width, int height)
{
    control.SetName(std::move(name));
    control.SetParent(&parent);
    control.SetBounds(left, top, width, height);
}

void SetUpDialogForm(
    TForm& form, std::string name, std::string caption, int clientWidth, int clientHeight)
{
    form.SetName(std::move(name));
    form.SetCaption(std::move(caption));
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    form.SetFont(font);
    // The client size is set last, after the border style and font.
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}
