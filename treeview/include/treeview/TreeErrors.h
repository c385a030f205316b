// The tree control's numbered errors: ETreeError and the message of each help context.
// Programming errors are not here; they raise EAssertionFailed through Assert.
#pragma once

#include "platform/Exceptions.h"

#include <string>

namespace treeview {

class ETreeError : public Exception {
public:
    explicit ETreeError(std::string message, int helpContext = 0)
        : Exception(std::move(message), helpContext)
    {
    }
};

// Help contexts of the numbered errors.
enum TreeErrorCode : int {
    hcEditLinkIsNil = 2000,
    hcWrongMoveError = 2001,
    hcWrongStreamFormat = 2002,
    hcWrongStreamVersion = 2003,
    hcStreamTooSmall = 2004,
    hcCorruptStream1 = 2005,
    hcCorruptStream2 = 2006,
    hcClipboardFailed = 2007,
    hcCannotSetUserData = 2008,
};

// The message of a numbered error ("" for a help context without one).
const char* TreeErrorMessage(int helpContext) noexcept;

// Raises ETreeError with the message and help context.
[[noreturn]] void ShowError(const std::string& msg, int helpContext);
// Raises the numbered error with its own message.
[[noreturn]] void ShowError(TreeErrorCode code);

} // namespace treeview
