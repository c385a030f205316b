// A short array of a trivially copyable type, held in its owner while it fits in a pointer's
// bytes and on the heap beyond. A file's yes/no and number values are a few bytes each: a vector
// would put them in a heap block of 32 bytes besides its own 24, for every file of a library.
// It reads and changes as a std::vector does (the members the records use), and compares equal
// to a vector with the same elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> class ShortArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    // As many elements as the owner holds itself.
    static constexpr std::size_t InlineCount = sizeof(T*) / sizeof(T);

    ShortArray() noexcept { }
    ShortArray(std::initializer_list<T> values) { assignRange(values.begin(), values.end()); }
    // Implicit both ways, so that it stands in for a vector wherever one is given or asked for.
    ShortArray(const std::vector<T>& values)
    {
        assignRange(values.data(), values.data() + values.size());
    }
    ShortArray(const ShortArray& other) { assignRange(other.begin(), other.end()); }
    ShortArray(ShortArray&& other) noexcept { take(other); }
    ShortArray& operator=(const ShortArray& other)
    {
        if (this != &other)
            assignRange(other.begin(), other.end());
        return *this;
    }
    ShortArray& operator=(ShortArray&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ShortArray& operator=(std::initializer_list<T> values)
    {
        assignRange(values.begin(), values.end());
        return *this;
    }
    ~ShortArray() { release(); }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::size_t capacity() const noexcept { return onHeap() ? m_capacity : InlineCount; }
    T* data() noexcept { return onHeap() ? m_heap : m_inline; }
    const T* data() const noexcept { return onHeap() ? m_heap : m_inline; }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + m_size; }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + m_size; }
    T& operator[](std::size_t i) noexcept { return data()[i]; }
    const T& operator[](std::size_t i) const noexcept { return data()[i]; }
    T& at(std::size_t i)
    {
        check(i);
        return data()[i];
    }
    const T& at(std::size_t i) const
    {
        check(i);
        return data()[i];
    }
    T& front() noexcept { return data()[0]; }
    T& back() noexcept { return data()[m_size - 1]; }

    void reserve(std::size_t count)
    {
        if (count <= capacity())
            return;
        T* block = new T[count];
        std::memcpy(block, data(), m_size * sizeof(T));
        const std::uint32_t size = m_size;
        release();
        m_heap = block;
        m_capacity = static_cast<std::uint32_t>(count);
        m_size = size;
    }
    // New elements are value-initialised (zero), as a vector's are.
    void resize(std::size_t count) { resize(count, T {}); }
    void resize(std::size_t count, const T& value)
    {
        if (count > m_size) {
            reserve(count);
            std::fill(end(), data() + count, value);
        }
        m_size = static_cast<std::uint32_t>(count);
    }
    void assign(std::size_t count, const T& value)
    {
        m_size = 0;
        resize(count, value);
    }
    void clear() noexcept { m_size = 0; }
    void push_back(const T& value)
    {
        const T copy = value;
        if (m_size == capacity())
            reserve(grown());
        data()[m_size++] = copy;
    }
    iterator insert(const_iterator position, const T& value)
    {
        const auto at = static_cast<std::size_t>(position - begin());
        const T copy = value;
        if (m_size == capacity())
            reserve(grown());
        T* place = data() + at;
        std::memmove(place + 1, place, (m_size - at) * sizeof(T));
        *place = copy;
        ++m_size;
        return place;
    }
    // Keeps the capacity, so that putting the element back allocates nothing.
    iterator erase(const_iterator position) noexcept
    {
        const auto at = static_cast<std::size_t>(position - begin());
        T* place = data() + at;
        std::memmove(place, place + 1, (m_size - at - 1) * sizeof(T));
        --m_size;
        return place;
    }

    friend bool operator==(const ShortArray& a, const ShortArray& b) noexcept
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const ShortArray& a, const std::vector<T>& b) noexcept
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void assignRange(const T* first, const T* last)
    {
        const auto count = static_cast<std::size_t>(last - first);
        if (count > capacity()) {
            // Copied before the old block goes: the range may lie in it.
            ShortArray fresh;
            fresh.reserve(count);
            std::memcpy(fresh.data(), first, count * sizeof(T));
            fresh.m_size = static_cast<std::uint32_t>(count);
            *this = std::move(fresh);
            return;
        }
        if (count)
            std::memmove(data(), first, count * sizeof(T));
        m_size = static_cast<std::uint32_t>(count);
    }
    bool onHeap() const noexcept { return m_capacity > InlineCount; }
    std::size_t grown() const noexcept { return std::max<std::size_t>(2 * capacity(), 4); }
    void check(std::size_t i) const
    {
        if (i >= m_size)
            throw std::out_of_range("ShortArray index out of range");
    }
    void release() noexcept
    {
        if (onHeap())
            delete[] m_heap;
        m_capacity = 0;
        m_size = 0;
    }
    // Takes other's elements, leaving it empty; this holds nothing before.
    void take(ShortArray& other) noexcept
    {
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        if (other.onHeap())
            m_heap = other.m_heap;
        else
            std::memcpy(m_inline, other.m_inline, sizeof m_inline);
        other.m_size = 0;
        other.m_capacity = 0;
    }

    union {
        T* m_heap = nullptr;
        T m_inline[InlineCount];
    };
    std::uint32_t m_size = 0;
    // Above InlineCount only while the elements are on the heap.
    std::uint32_t m_capacity = 0;
};
