// The class library's edit masks read as Qt input masks.
#include "platform/EditMask.h"

#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

TEST(EditMask, EachMaskCharacterBecomesItsQtTwin)
{
    TLocaleInfo german;
    german.DateSeparator = '.';
    german.TimeSeparator = ':';
    struct Case {
        const char* mask;
        const char* qt;
    };
    const Case cases[] = {
        { "", "" },
        // Letters, alphanumerics, any character: required upper case, optional lower case.
        { "LlAaCc", "AaNnXx;_" },
        // Qt's digit places are the other way round; "#" takes a sign as well in both.
        { "0099#", "9900#;_" },
        { ">LL<ll", ">AA<aa;_" },
        { "<>L", "!A;_" },
        // Literals Qt would read as mask characters are escaped; "\" makes a literal.
        { "(000) 000-0000", "(999) 999-9999;_" },
        { "\\A\\0-X", "\\A\\0-\\X;_" },
        { "B{H}", "\\B\\{\\H\\};_" },
        // The separators are the locale's.
        { "00/00/0000", "99.99.9999;_" },
        { "!90:00", "09:99;_" },
        { "00_00", "99 99;_" },
        // The fields: saving literals has no Qt twin; the blank character carries over.
        { "000;1;*", "999;*" },
        { "000;0;_", "999;_" },
        { "000;1", "999;_" },
        { "0\\;0", "9\\;9;_" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(EditMaskToInputMask(c.mask, german), c.qt);
    }
}
