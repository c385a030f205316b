// The process's resident memory as /proc/self/status tells it, for benchmarks that report a peak:
// restartPeak() before the measured step, statusMiB("VmHWM") after it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

// A field of /proc/self/status (VmRSS, VmHWM, ...) in MiB; 0 when it is missing.
inline double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return 0;
}

// Gives freed memory back to the system and starts a new peak; returns the resident size.
inline double restartPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusMiB("VmRSS");
}
