// Without a GUI the clipboard is there but holds nothing: nothing reaches the toolkit, so
// headless programs and tests can call it freely.
#include "platform/Clipboard.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ClipboardWithoutGui, TakesNothingAndOffersNothing)
{
    auto data = std::make_shared<TBytesDataObject>();
    data->SetData(CF_TEXT, { 'x' });
    TClipboard& clipboard = Clipboard();
    EXPECT_FALSE(clipboard.SetDataObject(data));
    EXPECT_EQ(clipboard.OwnData(), nullptr);
    EXPECT_FALSE(clipboard.Owns(*data));
    EXPECT_EQ(clipboard.DataObject(), nullptr);
    EXPECT_TRUE(clipboard.Formats().empty());
    EXPECT_EQ(clipboard.GetBytes(CF_TEXT), std::nullopt);
    clipboard.Clear();
    SetClipboardText("x");
    EXPECT_EQ(ClipboardText(), "");
    EXPECT_EQ(data.use_count(), 1) << "nothing kept the object";
}

} // namespace
