// The main window. For now a form with an empty host control filling it; the library trees,
// grids and thumbnails move in as they are built.
#pragma once

#include "platform/TCustomControl.h"
#include "platform/TForm.h"

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* owner);

private:
    TCustomControl* m_content;
};
