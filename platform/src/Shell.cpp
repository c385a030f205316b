// The shell seam and the desktop's handler behind it: xdg-open, started detached so that the
// program neither waits for the browser nor leaves a finished child behind.
#include "platform/Shell.h"

#include "WindowData.h"
#include "platform/Strings.h"
#include "platform/TControl.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

// Open passes the address as one argument, so xdg-open gets it whole without a shell; the result
// says only whether the process started, not whether a handler opened it.
class DesktopShell final : public IShell {
public:
    bool Open(const std::string& url) override
    {
        return QProcess::startDetached(
            QStringLiteral("xdg-open"), QStringList { QString::fromStdString(url) });
    }
};

IShell* g_shell = nullptr;

} // namespace

// Returns the seam installed by SetShell when there is one, otherwise the desktop handler, which
// is built on the first call.
IShell& Shell()
{
    static DesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

// Returns the seam it replaces so a caller can put it back; passing null makes Shell fall back to
// the desktop handler.
IShell* SetShell(IShell* shell)
{
    IShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

bool IsWebAddress(const std::string& url)
{
    std::size_t rest = 0;
    for (const char* scheme : { "http://", "https://" }) {
        const std::string_view s(scheme);
        if (url.size() > s.size() && SameText(std::string_view(url).substr(0, s.size()), s))
            rest = s.size();
    }
    if (rest == 0)
        return false;
    // A space, control character or DEL anywhere in the address rejects it.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F')
            return false;
    return true;
}

bool ShellOpenFile(const std::string& fileName)
{
    // Only absolute paths are passed on.
    return !fileName.empty() && fileName.front() == '/' && Shell().Open(fileName);
}

bool ShellOpenURL(const std::string& url)
{
    return IsWebAddress(url) && Shell().Open(url);
}

void DragAcceptFiles(TWinControl& control, bool accept)
{
    // The window is made first so that its host widget exists before drops are switched.
    control.HandleNeeded();
    if (QWidget* host = WindowAccess::Data(control).host)
        host->setAcceptDrops(accept);
}
