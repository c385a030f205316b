// Showing the program's own dialog forms modally, behind a seam: tests install a hook that
// answers in the user's place (it may set the form's controls first), as the prompts seam does
// for the standard boxes.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <optional>

class TForm;

// An answer stands for the user's; nothing lets the form show.
using TModalFormHook = std::function<std::optional<TModalResult>(TForm& form)>;

// form->ShowModal() unless the hook answers.
TModalResult ShowModalForm(TForm& form);
// Installs hook (empty restores plain ShowModal); returns the one installed before.
TModalFormHook SetModalFormHook(TModalFormHook hook);
