// The clipboard as another program sees it, for tests of what this program offers there, what it
// reads from another owner, and its letting go of its own data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Puts plain bytes under each MIME type on the clipboard, the way another program takes it over:
// this program's own data is dropped. Does nothing without a GUI.
void OfferForeignClipboard(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& mimeBytes);
// The MIME types the clipboard offers now, as a reader in another program would list them.
std::vector<std::string> ClipboardMimeTypes();
// The bytes under one MIME type, as another program would read them; nothing when not offered.
std::optional<std::vector<std::uint8_t>> ClipboardMimeBytes(const std::string& mimeType);

// While it lives, the clipboard refuses data set on it (SetDataObject answers false), as when
// another program holds it open.
class RefusingClipboard {
public:
    RefusingClipboard();
    ~RefusingClipboard();
    RefusingClipboard(const RefusingClipboard&) = delete;
    RefusingClipboard& operator=(const RefusingClipboard&) = delete;

private:
    bool m_before;
};
