// A tree's incremental search: the text typed so far, the node it last found, whether the key just
// pressed types a character for it, its settings and its timer. Walking the nodes and comparing
// their texts stay with the tree (TBaseTreeSearch.cpp).
#pragma once

#include "treeview/ITreeHost.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace treeview {

// Decides what each typed character looks for and keeps what was found. It holds the last hit
// without owning it: the tree calls forget before it frees a node. Its timer is the window's
// SearchTimer, reached through the host the tree passes in. Main thread only.
class SearchState {
public:
    // What one typed character asks the tree to look for.
    struct Step {
        // False when there is nothing to look for: no character, or Backspace took back the only
        // letter, which leaves the text empty.
        bool Walk = false;
        // The text a node must match.
        std::u16string Text;
        // The walk begins after the node at hand rather than at it.
        bool FromNext = false;
        bool Backspace = false;
    };
    // Whether the node at hand matches a text.
    using StartMatches = std::function<bool(const std::u16string& text)>;

    TTreeIncrementalSearch mode() const noexcept { return m_mode; }
    void setMode(TTreeIncrementalSearch value) noexcept { m_mode = value; }
    TTreeSearchDirection direction() const noexcept { return m_direction; }
    void setDirection(TTreeSearchDirection value) noexcept { m_direction = value; }
    TTreeSearchStart start() const noexcept { return m_start; }
    void setStart(TTreeSearchStart value) noexcept { m_start = value; }
    // Milliseconds after the last typed character at which the search ends.
    std::uint32_t timeout() const noexcept { return m_timeout; }
    void setTimeout(std::uint32_t value) noexcept { m_timeout = value; }

    const std::u16string& buffer() const noexcept { return m_buffer; }
    PTreeNode lastHit() const noexcept { return m_lastHit; }

    // The node the walk starts from by the start setting: the focused node, the last hit, or
    // none for starting over.
    PTreeNode startNode(PTreeNode focused) const noexcept;
    // One typed character (u'\b' for Backspace). hasStart says whether there is a node at hand;
    // startMatches is asked about it only where the repeated letter rule needs it.
    Step typeCharacter(char16_t ch, bool hasStart, const StartMatches& startMatches);
    // The walk found node for step: the step's text becomes the search's.
    void found(PTreeNode node, const Step& step);
    // The walk found nothing: only Backspace still shortens the text.
    void notFound(const Step& step);

    // The key just pressed types a character for the search.
    void setKeyPending(bool value) noexcept { m_keyPending = value; }
    bool takeKeyPending() noexcept { return std::exchange(m_keyPending, false); }

    // Every typed character restarts the timer; when it runs out the search ends.
    void restartTimer(ITreeHost& host) const;
    void stopTimer(ITreeHost& host) const;
    // Stops the timer and forgets the text; the last hit stays for the next search.
    void end(ITreeHost& host);

    // The tree is about to free node.
    void forget(PTreeNode node) noexcept
    {
        // Inline: every freed node passes here.
        if (m_lastHit == node)
            m_lastHit = nullptr;
    }
    void forgetAll() noexcept { m_lastHit = nullptr; }

private:
    TTreeIncrementalSearch m_mode = isNone;
    TTreeSearchDirection m_direction = sdForward;
    TTreeSearchStart m_start = ssFocusedNode;
    std::uint32_t m_timeout = 1000;
    std::u16string m_buffer;
    PTreeNode m_lastHit = nullptr;
    bool m_keyPending = false;
};

} // namespace treeview
