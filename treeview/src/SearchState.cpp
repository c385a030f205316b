// The text and rules of a tree's incremental search; see SearchState.h.
#include "treeview/SearchState.h"

#include "treeview/TreeTimers.h"

namespace treeview {

PTreeNode SearchState::startNode(PTreeNode focused) const noexcept
{
    switch (m_start) {
    case ssFocusedNode:
        return focused;
    case ssLastHit:
        return m_lastHit;
    default:
        return nullptr;
    }
}

SearchState::Step SearchState::typeCharacter(
    char16_t ch, bool hasStart, const StartMatches& startMatches)
{
    Step step;
    if (ch == 0)
        return step;
    step.Backspace = ch == u'\b';
    if (step.Backspace && m_buffer.size() <= 1) {
        // Taking back the only letter leaves an empty search, ready for a new first letter.
        m_buffer.clear();
        return step;
    }
    // Typing the only letter again moves on to the next node that starts with it, unless the
    // node at hand starts with the doubled letter.
    const bool repeated = !step.Backspace && m_buffer.size() == 1 && m_buffer[0] == ch
        && !(hasStart && startMatches(m_buffer + ch));
    if (step.Backspace)
        step.Text = m_buffer.substr(0, m_buffer.size() - 1);
    else if (repeated)
        step.Text = m_buffer;
    else
        step.Text = m_buffer + ch;
    // A shorter text still fits the node at hand, so Backspace looks there first.
    step.FromNext = hasStart && (m_buffer.empty() || repeated);
    step.Walk = true;
    return step;
}

void SearchState::found(PTreeNode node, const Step& step)
{
    m_buffer = step.Text;
    m_lastHit = node;
}

void SearchState::notFound(const Step& step)
{
    if (step.Backspace)
        m_buffer = step.Text;
}

void SearchState::restartTimer(ITreeHost& host) const
{
    host.StartTimer(SearchTimer, m_timeout);
}

void SearchState::stopTimer(ITreeHost& host) const
{
    host.StopTimer(SearchTimer);
}

void SearchState::end(ITreeHost& host)
{
    stopTimer(host);
    m_buffer.clear();
}

} // namespace treeview
