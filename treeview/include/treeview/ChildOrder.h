// The order a sort gave each sorted child list, kept as an array per parent, so that walks can
// fetch nodes ahead of the links and a later sort can take the list without following them.
// Nodes stay where they are; the arrays only hold their addresses.
#pragma once

#include "treeview/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace treeview {

// A parent whose list is here has cfChildOrder set, so that a walk over an unsorted tree asks
// nothing but that bit. Any change of a list drops its array (Drop), so an array always holds
// the list as it is. Changed on the owner's thread only, and only while the cache worker is
// kept out of the tree; the worker may read it meanwhile.
class ChildOrder {
public:
    // How many nodes ahead a walk fetches: enough to keep the memory busy while the walk does
    // its work on each node.
    static constexpr std::size_t Ahead = 16;

    // Keeps children (the list of parent in order, indexes matching) for parent.
    void Set(PTreeNode parent, std::vector<PTreeNode> children);
    // Forgets the list of parent (nothing when it has none).
    void Drop(PTreeNode parent)
    {
        if (parent->ChildFlags & (cfChildOrder | cfChildOrderHoles))
            erase(parent);
    }
    // child leaves the list of parent, no other change of the list coming before its indexes
    // are next put right: its array stops serving walks but stays, with a hole where child was,
    // for Renumber. Deleting nodes one at a time from a sorted list then renumbers it in array
    // order, not by following links that jump all over memory.
    void Remove(PTreeNode parent, PTreeNode child)
    {
        if (parent->ChildFlags & (cfChildOrder | cfChildOrderHoles))
            punch(parent, child);
    }
    // Puts right the index of every child of parent from the array Remove left, and forgets
    // the array; false (nothing done) when parent has none.
    bool Renumber(PTreeNode parent) noexcept;
    // Forgets every list; the parents' bits are the caller's (their nodes go too).
    void Clear() noexcept
    {
        m_lists.clear();
        m_holed.clear();
        ++m_generation;
    }
    // The list of parent, nullptr when there is none.
    const std::vector<PTreeNode>* Find(PTreeNode parent) const
    {
        return (parent->ChildFlags & cfChildOrder) ? find(parent) : nullptr;
    }
    std::size_t Lists() const noexcept { return m_lists.size(); }

    // Fetches the nodes Ahead places after node in its parent's list into the cache, for a walk
    // that goes through the list in order. Keeps the list last looked up, so one reader
    // belongs to one walk (or one thread).
    class Reader {
    public:
        explicit Reader(const ChildOrder& order) noexcept
            : m_order(order)
        {
        }
        void FetchAhead(PTreeNode node)
        {
            // A tree never sorted has no lists: nothing to fetch, and no parent to read.
            if (m_order.m_lists.empty())
                return;
            PTreeNode parent = node->Parent;
            if (!parent || !(parent->ChildFlags & cfChildOrder))
                return;
            if (parent != m_parent || m_generation != m_order.m_generation) {
                m_parent = parent;
                m_generation = m_order.m_generation;
                m_list = m_order.find(parent);
            }
            std::size_t at = node->Index.Stored();
            if (!m_list || at + Ahead >= m_list->size() || (*m_list)[at] != node)
                return;
            // A node spans two cache lines; the walk reads both.
            const char* ahead = reinterpret_cast<const char*>((*m_list)[at + Ahead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(TTreeNode) - 1);
        }

    private:
        const ChildOrder& m_order;
        PTreeNode m_parent = nullptr;
        std::uint64_t m_generation = 0;
        const std::vector<PTreeNode>* m_list = nullptr;
    };

private:
    const std::vector<PTreeNode>* find(PTreeNode parent) const;
    void erase(PTreeNode parent);
    void punch(PTreeNode parent, PTreeNode child);

    std::unordered_map<PTreeNode, std::vector<PTreeNode>> m_lists;
    // Arrays with holes (cfChildOrderHoles), positions still matching the stored indexes. The
    // owner's thread alone reads them.
    std::unordered_map<PTreeNode, std::vector<PTreeNode>> m_holed;
    // Moves on with every change of the lists, so that a reader looks its list up again.
    std::uint64_t m_generation = 1;
};

} // namespace treeview
