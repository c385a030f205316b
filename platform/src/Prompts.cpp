// The prompts seam: which prompts are in use, and the parts of the dialogs that need no GUI.
#include "platform/Prompts.h"

#include "GuiPrivate.h"
#include "platform/Application.h"
#include "platform/Paths.h"

namespace {

// The prompts installed through SetPrompts; while this is null, Prompts falls back to the Qt ones.
IPrompts* g_prompts = nullptr;

// Strips spaces and tabs from both ends only, so " *.txt " gives "*.txt"; an empty or all-blank
// input gives an empty string.
std::string trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

} // namespace

// Splits on bars into alternating description and pattern parts, then splits each pattern part on
// semicolons, trimming every piece: "Text|*.txt; *.log|All|*.*" gives {"Text", ["*.txt", "*.log"]}
// and {"All", ["*.*"]}. An empty filter gives no entries.
std::vector<TDialogFilter> ParseDialogFilter(std::string_view filter)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    std::vector<TDialogFilter> result;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        TDialogFilter f;
        f.Description = trimmed(parts[i]);
        // With an odd count of parts, the last description has no pattern part and keeps only its
        // description.
        if (i + 1 < parts.size()) {
            std::string_view patterns = parts[i + 1];
            std::size_t from = 0;
            for (;;) {
                const std::size_t semicolon = patterns.find(';', from);
                std::string p = trimmed(patterns.substr(from,
                    semicolon == std::string_view::npos ? std::string_view::npos
                                                        : semicolon - from));
                if (!p.empty())
                    f.Patterns.push_back(std::move(p));
                if (semicolon == std::string_view::npos)
                    break;
                from = semicolon + 1;
            }
        }
        // Entries with neither a description nor a pattern, such as those from "||", are dropped.
        if (!f.Description.empty() || !f.Patterns.empty())
            result.push_back(std::move(f));
    }
    return result;
}

// Leading stars and dots are stripped, so "*.txt", ".txt" and "txt" all mean "txt". It is appended
// only to a non-empty name with no extension of its own that does not end in '/': ("report",
// "*.txt") gives "report.txt", and "report.csv" stays as it is.
std::string ApplyDefaultExt(std::string fileName, std::string_view defaultExt)
{
    while (!defaultExt.empty() && (defaultExt.front() == '*' || defaultExt.front() == '.'))
        defaultExt.remove_prefix(1);
    if (fileName.empty() || defaultExt.empty() || !ExtractFileExt(fileName).empty()
        || fileName.back() == '/')
        return fileName;
    return fileName + "." + std::string(defaultExt);
}

IPrompts& Prompts()
{
    return g_prompts ? *g_prompts : QtPrompts();
}

// Returns the prompts that were installed before, so a caller can put them back; passing nullptr
// returns to the Qt prompts.
IPrompts* SetPrompts(IPrompts* prompts)
{
    IPrompts* previous = g_prompts;
    g_prompts = prompts;
    return previous;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // Every message takes the application's title as its caption.
    return Prompts().MessageDlg(text, type, buttons, Application->Title());
}

void ShowMessage(const std::string& text)
{
    MessageDlg(text, mtInformation, { mbOK });
}

std::string InputBox(
    const std::string& caption, const std::string& prompt, const std::string& preset)
{
    return Prompts().InputBox(caption, prompt, preset);
}
