// The string table of the tree control's numbered errors.
#include "treeview/TreeErrors.h"

namespace treeview {

// Each listed help context maps to a fixed message. Any other code gets an empty string, so the
// second ShowError overload then throws with an empty message.
const char* TreeErrorMessage(int helpContext) noexcept
{
    switch (helpContext) {
    case hcEditLinkIsNil:
        return "Edit link must not be nil.";
    case hcWrongMoveError:
        return "Target node cannot be a child node of the node to be moved.";
    case hcWrongStreamFormat:
        return "Unable to load tree structure, the format is wrong.";
    case hcWrongStreamVersion:
        return "Unable to load tree structure, the version is unknown.";
    case hcStreamTooSmall:
        return "Unable to load tree structure, not enough data available.";
    case hcCorruptStream1:
        return "Stream data corrupt. A node's anchor chunk is missing.";
    case hcCorruptStream2:
        return "Stream data corrupt. Unexpected data after node's end position.";
    case hcClipboardFailed:
        return "Clipboard operation failed.";
    case hcCannotSetUserData:
        return "Cannot set initial user data because there is not enough user data space "
               "allocated.";
    default:
        return "";
    }
}

// Never returns normally: both overloads report only by throwing ETreeError with the message and
// help context, so nothing after a call to them runs.
void ShowError(const std::string& msg, int helpContext)
{
    throw ETreeError(msg, helpContext);
}

void ShowError(TreeErrorCode code)
{
    // The code serves both as the help context and as the key for its message text.
    throw ETreeError(TreeErrorMessage(code), code);
}

} // namespace treeview
