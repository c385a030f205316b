// The pick-one dialog: its properties, and the window it makes, shows modally and frees.
#include "dialogs/TOVComboSelectDialog.h"

#include "dialogs/TfrmComboSelect.h"
#include "platform/Application.h"
#include "platform/Prompts.h"
#include "platform/TComboBox.h"
#include "platform/TLabel.h"

#include <memory>
#include <vector>

TOVComboSelectDialog::TOVComboSelectDialog(TComponent* owner)
    : TComponent(owner)
    , m_about("v1.0 - https://www.orviktechnologies.example")
{
}

TOVComboSelectDialog::~TOVComboSelectDialog()
{
    Destroying();
}

TObject* TOVComboSelectDialog::SelectedObject() const
{
    return m_itemIndex >= 0 && m_itemIndex < m_options.Count() ? m_options.Objects(m_itemIndex)
                                                               : nullptr;
}

int TOVComboSelectDialog::Execute()
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(m_options.Count()));
    for (int i = 0; i < m_options.Count(); ++i)
        texts.push_back(m_options[i]);
    if (const std::optional<TPickOneAnswer> answer = Prompts().PickOne(m_caption, m_text, texts)) {
        m_itemIndex = answer->ItemIndex;
        return answer->ModalResult;
    }

    // Owned by the application while it exists, as every window is, but freed here.
    std::unique_ptr<TfrmComboSelect> form(new TfrmComboSelect(Application));
    form->SetCaption(m_caption);
    form->lblText->SetCaption(m_text);
    form->cbxOptions->Items().Assign(m_options);
    form->cbxOptions->SetItemIndex(-1);
    const HWND window = form->Handle();
    const TModalResult result = form->ShowModal();
    if (FindControl(window) != form.get()) {
        // Freed while it showed (the application ending): nothing was chosen.
        form.release();
        m_itemIndex = -1;
        return mrCancel;
    }
    m_itemIndex = form->cbxOptions->ItemIndex();
    return result == mrOk ? mrOk : mrCancel;
}
