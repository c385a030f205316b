// The bevel: an etched frame drawn around its bounds, to set off what lies inside it.
#pragma once

#include "platform/TCustomControl.h"

enum TBevelStyle { bsLowered, bsRaised };

// Two one-pixel rectangles, one in the shadow colour and one in the highlight colour, offset
// by a pixel: lowered, the shadow is outside at the top left; raised, the colours swap. Over
// the parent's colour inside. Controls placed over it (made after it) stay in front. Main
// thread only.
class TBevel : public TCustomControl {
public:
    explicit TBevel(TComponent* owner);

    TBevelStyle Style() const noexcept { return m_style; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    TBevelStyle m_style = bsLowered;
};
