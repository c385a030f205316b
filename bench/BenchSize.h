// How big the benchmarks' data is. ./test.sh runs every benchmark once with OV_BENCH_SMOKE set,
// so that a benchmark that crashes fails the tests; that run takes the small sizes and is quick.
#pragma once

#include <cstdlib>

// full normally, reduced in a smoke run.
inline int benchSize(int full, int reduced)
{
    static const bool smoke = std::getenv("OV_BENCH_SMOKE") != nullptr;
    return smoke ? reduced : full;
}
