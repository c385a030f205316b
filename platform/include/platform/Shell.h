// The desktop's shell: web addresses handed to the user's browser. Everything goes through one
// seam (IShell) that tests replace with a recorder.
#pragma once

#include <string>

class TWinControl;

class IShell {
public:
    virtual ~IShell() = default;
    // Hands url to the desktop's handler without waiting for it; false when it could not start.
    virtual bool Open(const std::string& url) = 0;
};

// The shell in use: the desktop's handler (xdg-open) unless SetShell installed another.
IShell& Shell();
// Installs shell (nullptr restores the desktop's); returns the one installed before.
IShell* SetShell(IShell* shell);

// True for an http or https address (scheme in any case) with something after "//" and no
// blank or control character.
bool IsWebAddress(const std::string& url);

// Opens the web address url with the desktop's handler. Anything that is not a web address
// (a file, a program, an option) is not handed over; false then, and when the handler could not
// be started.
bool ShellOpenURL(const std::string& url);
// Opens the file at the absolute path fileName with the desktop's handler for its type. A
// relative name (which the handler could read as an option) is not handed over; false then,
// and when the handler could not be started.
bool ShellOpenFile(const std::string& fileName);

// Registers the control's window with the desktop as a target for dropped files, or takes it
// back. Main thread only.
void DragAcceptFiles(TWinControl& control, bool accept);
