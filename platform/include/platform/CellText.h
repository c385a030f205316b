// The text of one grid cell: up to 31 bytes inside the 32-byte object, longer ones on the heap.
// Most cell texts are short, so a grid of them needs no allocation per cell.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

class CellText {
public:
    CellText() noexcept { m_data[Tag] = 0; }
    CellText(std::string_view text) { init(text); }
    CellText(const CellText& other) { init(other.view()); }
    CellText(CellText&& other) noexcept
    {
        std::memcpy(m_data, other.m_data, sizeof m_data);
        other.m_data[Tag] = 0;
    }
    CellText& operator=(const CellText& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    CellText& operator=(CellText&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(m_data, other.m_data, sizeof m_data);
            other.m_data[Tag] = 0;
        }
        return *this;
    }
    CellText& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }
    ~CellText() { release(); }

    std::string_view view() const noexcept
    {
        if (!onHeap())
            return { m_data, static_cast<std::size_t>(static_cast<unsigned char>(m_data[Tag])) };
        return { heapPointer(), heapSize() };
    }
    operator std::string_view() const noexcept { return view(); }
    bool empty() const noexcept { return view().empty(); }
    std::size_t size() const noexcept { return view().size(); }

    void assign(std::string_view text)
    {
        // The text may live inside this object: copy it before letting go of the old storage.
        CellText copy(text);
        *this = std::move(copy);
    }

private:
    static constexpr std::size_t Tag = 31;
    static constexpr unsigned char HeapTag = 0xFF;

    bool onHeap() const noexcept { return static_cast<unsigned char>(m_data[Tag]) == HeapTag; }
    const char* heapPointer() const noexcept
    {
        const char* p;
        std::memcpy(&p, m_data, sizeof p);
        return p;
    }
    std::size_t heapSize() const noexcept
    {
        std::size_t n;
        std::memcpy(&n, m_data + sizeof(char*), sizeof n);
        return n;
    }
    void init(std::string_view text)
    {
        if (text.size() < Tag) {
            // An empty view may carry a null pointer, which memcpy must never get.
            if (!text.empty())
                std::memcpy(m_data, text.data(), text.size());
            m_data[Tag] = static_cast<char>(text.size());
            return;
        }
        char* p = new char[text.size()];
        std::memcpy(p, text.data(), text.size());
        const std::size_t n = text.size();
        std::memcpy(m_data, &p, sizeof p);
        std::memcpy(m_data + sizeof p, &n, sizeof n);
        m_data[Tag] = static_cast<char>(HeapTag);
    }
    void release() noexcept
    {
        if (onHeap())
            delete[] heapPointer();
        m_data[Tag] = 0;
    }

    alignas(8) char m_data[32];
};

inline bool operator==(const CellText& a, std::string_view b) noexcept
{
    return a.view() == b;
}
