// The drag loop of the tests, installed for its lifetime: Script plays the user's part and the
// toolkit's, and the loop keeps the picture and hot spot it was handed.
#pragma once

#include "platform/DataDrag.h"
#include "platform/TBitmap.h"

#include <cstdint>
#include <functional>
#include <memory>

class ScriptedDragLoop : public IDataDragLoop {
public:
    std::function<std::uint32_t(const std::shared_ptr<IDataObject>&, std::uint32_t)> Script;
    TBitmap Image;
    TPoint HotSpot {};
    // The effects the last drag allowed, and how many drags ran.
    std::uint32_t Allowed = 0;
    int Runs = 0;

    ScriptedDragLoop() { m_old = SetDataDragLoop(this); }
    ~ScriptedDragLoop() override { SetDataDragLoop(m_old); }
    ScriptedDragLoop(const ScriptedDragLoop&) = delete;
    ScriptedDragLoop& operator=(const ScriptedDragLoop&) = delete;

    std::uint32_t Run(TWinControl&, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot) override
    {
        ++Runs;
        Allowed = allowedEffects;
        Image = image;
        HotSpot = hotSpot;
        return Script ? Script(data, allowedEffects) : DROPEFFECT_NONE;
    }

private:
    IDataDragLoop* m_old = nullptr;
};
