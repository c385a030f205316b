// A small set over an enumeration whose members are bit positions 0..63, for the option and
// state sets the components use ("set of" in their descriptions).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E> class EnumSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr EnumSet() noexcept = default;
    constexpr EnumSet(std::initializer_list<E> members) noexcept
    {
        for (E e : members)
            m_bits |= bit(e);
    }
    static constexpr EnumSet FromBits(std::uint64_t bits) noexcept
    {
        EnumSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr bool Contains(E e) const noexcept { return (m_bits & bit(e)) != 0; }
    constexpr bool Empty() const noexcept { return m_bits == 0; }
    constexpr std::uint64_t Bits() const noexcept { return m_bits; }
    constexpr EnumSet& Include(E e) noexcept { return m_bits |= bit(e), *this; }
    constexpr EnumSet& Exclude(E e) noexcept { return m_bits &= ~bit(e), *this; }
    constexpr EnumSet& Set(E e, bool on) noexcept { return on ? Include(e) : Exclude(e); }

    // Union, difference and intersection, as in set arithmetic.
    constexpr EnumSet operator+(EnumSet o) const noexcept { return FromBits(m_bits | o.m_bits); }
    constexpr EnumSet operator-(EnumSet o) const noexcept { return FromBits(m_bits & ~o.m_bits); }
    constexpr EnumSet operator*(EnumSet o) const noexcept { return FromBits(m_bits & o.m_bits); }
    constexpr EnumSet& operator+=(EnumSet o) noexcept { return m_bits |= o.m_bits, *this; }
    constexpr EnumSet& operator-=(EnumSet o) noexcept { return m_bits &= ~o.m_bits, *this; }
    constexpr bool operator==(const EnumSet&) const noexcept = default;
    // True when every member of o is in this set.
    constexpr bool ContainsAll(EnumSet o) const noexcept { return (m_bits & o.m_bits) == o.m_bits; }
    constexpr bool ContainsAny(EnumSet o) const noexcept { return (m_bits & o.m_bits) != 0; }

private:
    static constexpr std::uint64_t bit(E e) noexcept
    {
        return std::uint64_t(1) << static_cast<std::underlying_type_t<E>>(e);
    }
    std::uint64_t m_bits = 0;
};
