// Runs a function when a scope ends, whatever way it is left.
#pragma once

#include <utility>

// Runs its function when it leaves scope, also when an exception passes.
template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) noexcept
        : m_f(std::move(f))
    {
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_f(); }

private:
    F m_f;
};
