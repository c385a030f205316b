// A control for tests that records every message it receives, with the keyboard state of that
// moment, and lets a test handle messages itself.
#pragma once

#include "platform/TCustomControl.h"
#include "platform/TForm.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

struct RecordedMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    TShiftState State; // KeyboardStateToShiftState() while the message was handled
    bool KeyHeld; // for key messages: GetKeyState(WParam) said the key was down
};

class RecordingControl : public TCustomControl {
public:
    explicit RecordingControl(TComponent* owner)
        : TCustomControl(owner)
    {
    }

    std::vector<RecordedMessage> Messages;
    // Sees each message first; returning true ends its handling there. May free the control.
    std::function<bool(TMessage&)> OnMessage;
    LRESULT DialogCode = 0;

    void WndProc(TMessage& m) override
    {
        Messages.push_back({ m.Msg, m.WParam, m.LParam, KeyboardStateToShiftState(),
            GetKeyState(int(m.WParam & 0xFF)) < 0 });
        if (OnMessage && OnMessage(m))
            return;
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DialogCode;
            return;
        }
        TCustomControl::WndProc(m);
    }

    // The recorded messages of the given kinds, in order.
    std::vector<RecordedMessage> Only(std::initializer_list<UINT> kinds) const
    {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& r : Messages)
            if (std::find(kinds.begin(), kinds.end(), r.Msg) != kinds.end())
                out.push_back(r);
        return out;
    }
    int Count(UINT msg) const
    {
        return int(std::count_if(Messages.begin(), Messages.end(),
            [&](const RecordedMessage& r) { return r.Msg == msg; }));
    }
};

// The usual stage of these tests: a form the test owns, holding one recording control.
struct FormWithControl {
    std::unique_ptr<TForm> form;
    RecordingControl* control = nullptr;

    void createForm(int left, int top, int width, int height)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(left, top, width, height);
        control = new RecordingControl(form.get());
        control->SetParent(form.get());
    }
};
