// The program: start the GUI, show the main window, run the message loop.
#include "TfrmMain.h"
#include "platform/Application.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the toolkit aborts with a page of advice; one line says it better.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
            "ovduderozuzozu needs a graphical session (DISPLAY is not set); without one, try "
            "xvfb-run -a ./run.sh\n");
        return 1;
    }
    Application->Initialize(argc, argv);
    Application->SetTitle("OV Duder Ozuzozu");
    Application->CreateForm<TfrmMain>();
    Application->Run();
    Application->Finalize();
    return 0;
}
