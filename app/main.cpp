// The program: start the GUI, show the main window, run the message loop.
#include "TfrmMain.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    Application->Initialize(argc, argv);
    Application->SetTitle("OV Duder Ozuzozu");
    Application->CreateForm<TfrmMain>();
    Application->Run();
    Application->Finalize();
    return 0;
}
