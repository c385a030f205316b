/*
 * Tracks the node waiting on the edit timer and the edit link once editing begins. wait and
 * stopWaiting keep the node only while a link is set; begin installs a link, finish clears the
 * node and hands the link back.
 */
#include "treeview/TreeEditor.h"

namespace treeview {

bool TreeEditor::wait(ITreeHost& host, PTreeNode node, std::uint32_t delay)
{
    m_node = node;
    m_waiting = host.StartTimer(EditTimer, delay);
    if (!m_waiting && !m_link)
        m_node = nullptr;
    return m_waiting;
}

bool TreeEditor::stopWaiting(ITreeHost& host)
{
    host.StopTimer(EditTimer);
    const bool was = std::exchange(m_waiting, false);
    if (!m_link)
        m_node = nullptr;
    return was;
}

void TreeEditor::begin(std::shared_ptr<ITreeEditLink> link, PTreeNode node) noexcept
{
    m_link = std::move(link);
    m_node = node;
    m_waiting = false;
}

std::shared_ptr<ITreeEditLink> TreeEditor::finish() noexcept
{
    m_node = nullptr;
    return std::exchange(m_link, nullptr);
}

} // namespace treeview
