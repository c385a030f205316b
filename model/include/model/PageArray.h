// Zero-filled arrays for the library's large tables, and an allocator for its large lists, mapped
// from the system and given back to it whole, so that what lives for one open leaves no hole in
// the heap behind it.
#pragma once

#include <cstddef>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

// An array of count zero-filled values of a trivial type, or no array.
template <class T> class PageArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PageArray() = default;
    // Raises std::bad_alloc when the system has no memory left.
    explicit PageArray(std::size_t count)
    {
        if (count == 0)
            return;
        void* p = mmap(
            nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<T*>(p);
        m_count = count;
    }
    PageArray(PageArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_count(std::exchange(other.m_count, 0))
    {
    }
    PageArray& operator=(PageArray&& other) noexcept
    {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    ~PageArray() { release(); }

    T& operator[](std::size_t i) noexcept { return m_data[i]; }
    const T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    std::size_t size() const noexcept { return m_count; }

private:
    void release() noexcept
    {
        if (m_data)
            munmap(m_data, m_count * sizeof(T));
        m_data = nullptr;
        m_count = 0;
    }

    T* m_data = nullptr;
    std::size_t m_count = 0;
};

// An allocator for containers of one open's size, such as the list of records read: their memory
// is mapped and unmapped whole. Meant for a few large blocks, not for many small ones.
template <class T> struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <class U> PageAllocator(const PageAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        void* p = mmap(
            nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t count) noexcept { munmap(p, count * sizeof(T)); }

    template <class U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
};
