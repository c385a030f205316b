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

    // For a walk that steps from node to next, its next sibling: fetches what lies distance
    // such steps further on in memory. A list built in order lies in memory in that order, so
    // that is most likely the node distance places on; only a hint, which costs nothing where
    // it is wrong (nothing is read there).
    static void FetchAlongStep(PTreeNode node, PTreeNode next, std::size_t distance) noexcept
    {
        const auto from = reinterpret_cast<std::uintptr_t>(node);
        const auto to = reinterpret_cast<std::uintptr_t>(next);
        if (to > from && to - from < 4096) {
            const char* ahead = reinterpret_cast<const char*>(to + (to - from) * distance);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(TTreeNode) - 1);
        }
    }

    // Steps along sibling lists, taking the next node of a list that has its array from the
    // array. The cursor keeps its place there, so the next node's address does not wait for the
    // current node's links to arrive from memory, and it fetches the node Ahead places on
    // meanwhile: in a sorted list, whose nodes lie all over memory, the walk then has many
    // nodes on their way at once. One cursor belongs to one walk (or one thread).
    class SiblingCursor {
    public:
        explicit SiblingCursor(const ChildOrder& order) noexcept
            : m_order(order)
        {
        }
        // The walk is at first, the first child of parent.
        void EnterList(PTreeNode parent, PTreeNode first)
        {
            m_list = nullptr;
            if (!(parent->ChildFlags & cfChildOrder))
                return;
            place(parent, 0, first);
            for (std::size_t i = 1; m_list && i < m_size && i <= WalkAhead; ++i)
                fetch((*m_list)[i]);
        }
        // The walk is at node, coming to it from elsewhere (from its children, say).
        void MoveTo(PTreeNode node)
        {
            m_list = nullptr;
            PTreeNode parent = node->Parent;
            // The stored index may be out of date; the array says whether it holds.
            if (parent && (parent->ChildFlags & cfChildOrder))
                place(parent, node->Index.Stored(), node);
        }
        // The sibling after node, where the walk is, and the walk there; nullptr after the last.
        PTreeNode Next(PTreeNode node)
        {
            if (!m_list) {
                PTreeNode next = node->NextSibling;
                FetchAlongStep(node, next, WalkAhead);
                return next;
            }
            if (++m_at >= m_size) {
                m_list = nullptr;
                return nullptr;
            }
            if (m_at + WalkAhead < m_size)
                fetch((*m_list)[m_at + WalkAhead]);
            return (*m_list)[m_at];
        }

    private:
        // Walks whose steps do little (the position cache's) get further ahead than Ahead.
        static constexpr std::size_t WalkAhead = 32;

        static void fetch(PTreeNode node) noexcept
        {
            const char* bytes = reinterpret_cast<const char*>(node);
            __builtin_prefetch(bytes);
            __builtin_prefetch(bytes + sizeof(TTreeNode) - 1);
        }
        // node at in the list of parent, which has an array.
        void place(PTreeNode parent, std::size_t at, PTreeNode node)
        {
            if (parent != m_parent || m_generation != m_order.m_generation) {
                m_parent = parent;
                m_generation = m_order.m_generation;
                m_found = m_order.find(parent);
            }
            if (!m_found || at >= m_found->size() || (*m_found)[at] != node)
                return;
            m_list = m_found;
            m_size = m_found->size();
            m_at = at;
        }

        const ChildOrder& m_order;
        // The last list looked up.
        PTreeNode m_parent = nullptr;
        std::uint64_t m_generation = 0;
        const std::vector<PTreeNode>* m_found = nullptr;
        // The list the walk is in, when it has an array, and the walk's place in it.
        const std::vector<PTreeNode>* m_list = nullptr;
        std::size_t m_size = 0;
        std::size_t m_at = 0;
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
