// A shell for tests: records the addresses handed to the desktop instead of opening them.
#pragma once

#include "platform/Shell.h"

#include <string>
#include <vector>

// Installs itself as the shell for its lifetime.
class RecordingShell : public IShell {
public:
    RecordingShell()
        : m_previous(SetShell(this))
    {
    }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;
    ~RecordingShell() override { SetShell(m_previous); }

    bool Open(const std::string& url) override
    {
        m_opened.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const noexcept { return m_opened; }

private:
    IShell* m_previous;
    std::vector<std::string> m_opened;
};
