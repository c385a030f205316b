// The event log of the Xvfb demos: one line per event, flushed at once, since the driving
// script waits on each line. A second process of a demo appends to the same log.
#pragma once

#include <cstdio>
#include <string>

class EventLog {
public:
    explicit EventLog(const std::string& path, bool append = false)
        : m_file(std::fopen(path.c_str(), append ? "a" : "w"))
    {
    }
    ~EventLog()
    {
        if (m_file)
            std::fclose(m_file);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    bool Open() const noexcept { return m_file != nullptr; }
    void Line(const std::string& text)
    {
        std::fprintf(m_file, "%s\n", text.c_str());
        std::fflush(m_file);
    }

private:
    std::FILE* m_file;
};
