// The modal-form seam.
#include "platform/ModalForms.h"

#include "platform/TForm.h"

#include <utility>

namespace {

TModalFormHook& installed()
{
    // Built on first use and empty until a hook is installed.
    static TModalFormHook hook;
    return hook;
}

} // namespace

TModalResult ShowModalForm(TForm& form)
{
    // A hook that returns no answer lets the form show modally as usual.
    if (installed())
        if (const std::optional<TModalResult> answer = installed()(form)) {
            form.SetModalResult(*answer);
            return *answer;
        }
    return form.ShowModal();
}

TModalFormHook SetModalFormHook(TModalFormHook hook)
{
    // Returns the previous hook so the caller can put it back.
    return std::exchange(installed(), std::move(hook));
}
