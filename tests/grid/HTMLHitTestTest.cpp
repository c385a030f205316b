// What lies under a point: anchors by their words, controls, and nothing elsewhere.
#include "HTMLTestSupport.h"

namespace {

using namespace htmltest;

class HTMLHitTest : public HTMLEngineTest {
protected:
    // Measures only, with the hit point set, so the result holds the hit answer and the canvas
    // stays untouched.
    DrawHTMLTextResult hit(std::string_view html, TPoint point, TRect rect = { 10, 10, 310, 150 })
    {
        DrawHTMLTextInput in = input(html, rect);
        in.HitPoint = point;
        in.MeasureOnly = true;
        return DrawHTMLText(canvas(), in);
    }
};

// The second anchor covers a bold word and a plain one, so it spans two pieces.
constexpr const char* Links = "Go <A HREF=\"http://one.example\">one</A> and "
                              "<A HREF=\"CELL://R3C2\"><B>two</B> more</A> end";

TEST_F(HTMLHitTest, APointOnAnAnchorWordGivesItsAddressAndBox)
{
    const HTMLLayout l = layout(Links);
    const TRect one = piece(l, "one").Box;
    const TRect two = piece(l, "two").Box;
    const TRect more = piece(l, " more").Box;
    // The answer for the second anchor is the union of its two piece boxes, not the box of the
    // word under the point.
    const TRect secondAnchor { two.Left, std::min(two.Top, more.Top), more.Right,
        std::max(two.Bottom, more.Bottom) };
    const struct {
        TPoint point;
        const char* href;
        TRect box;
    } cases[] = {
        { centre(one), "http://one.example", one },
        { { one.Left, one.Top }, "http://one.example", one },
        { { one.Right - 1, one.Bottom - 1 }, "http://one.example", one },
        { centre(two), "CELL://R3C2", secondAnchor },
        { centre(more), "CELL://R3C2", secondAnchor },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.X << "," << c.point.Y);
        const DrawHTMLTextResult r = hit(Links, c.point);
        EXPECT_TRUE(r.OnAnchor);
        EXPECT_EQ(r.AnchorText, c.href);
        EXPECT_EQ(r.AnchorRect, c.box);
        EXPECT_EQ(r.ControlID, "");
    }
    // The layout lists anchor rectangles in document order.
    EXPECT_EQ(l.AnchorRects[0], one);
    EXPECT_EQ(l.AnchorRects[1], secondAnchor);
}

TEST_F(HTMLHitTest, PointsOffTheAnchorsGiveNone)
{
    const HTMLLayout l = layout(Links);
    const TRect one = piece(l, "one").Box;
    const TRect and_ = piece(l, " and ").Box;
    const TRect end = piece(l, " end").Box;
    const TPoint misses[] = {
        { one.Right, centre(one).Y }, // just right of the anchor: the plain " and "
        { one.Left - 1, centre(one).Y },
        centre(and_),
        centre(piece(l, "Go ").Box),
        { end.Right + 5, centre(end).Y }, // right of the text
        { centre(one).X, one.Bottom + 2 }, // below the line
        { -1, -1 },
    };
    for (const TPoint& p : misses) {
        SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
        const DrawHTMLTextResult r = hit(Links, p);
        EXPECT_FALSE(r.OnAnchor);
        EXPECT_EQ(r.AnchorText, "");
        EXPECT_EQ(r.AnchorRect, TRect {});
    }
}

TEST_F(HTMLHitTest, TheGridsShiftedRectangleMovesTheAnswers)
{
    // The grid hit-tests clicks with the cell rectangle moved by (2, 2).
    const TRect cell { 10, 10, 310, 150 };
    TRect shifted = cell;
    shifted.Offset(2, 2);
    const TRect one = piece(layout(Links, cell), "one").Box;
    TRect expected = one;
    expected.Offset(2, 2);
    // The point and the rectangle move by the same (2, 2), so the same word is hit, and its box
    // comes back moved.
    const DrawHTMLTextResult r = hit(Links, { one.Left + 2, one.Top + 2 }, shifted);
    EXPECT_TRUE(r.OnAnchor);
    EXPECT_EQ(r.AnchorRect, expected);
    // one.Right + 2 is the first column past the moved box.
    EXPECT_FALSE(hit(Links, { one.Right + 2, one.Top + 2 }, shifted).OnAnchor);
}

TEST_F(HTMLHitTest, AControlUnderThePointReportsItself)
{
    // The lowercase type comes back as "CHECK", and the entities in the edit's value come back
    // decoded as "a <b>".
    const char* html = "Pick <CONTROL TYPE=\"check\" ID=\"c1\" VALUE=\"TRUE\"> or "
                       "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"a &lt;b&gt;\" WIDTH=\"60\">";
    const HTMLLayout l = layout(html);
    std::vector<const HTMLPiece*> controls;
    for (const HTMLPiece& p : l.Pieces)
        if (p.Kind == HTMLPieceKind::Control)
            controls.push_back(&p);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[1]->Box.Width(), 60);
    // The layout rectangle starts at x = 10, so the check box begins right after the width of
    // "Pick ".
    EXPECT_EQ(controls[0]->Box.Left, 10 + width("Pick "));
    const struct {
        const HTMLPiece* control;
        const char* id;
        const char* type;
        const char* value;
    } cases[] = { { controls[0], "c1", "CHECK", "TRUE" }, { controls[1], "e1", "EDIT", "a <b>" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const DrawHTMLTextResult r = hit(html, centre(c.control->Box));
        // A control also sets OnAnchor, and it reports its ID, type, value and box.
        EXPECT_TRUE(r.OnAnchor);
        EXPECT_EQ(r.ControlID, c.id);
        EXPECT_EQ(r.ControlType, c.type);
        EXPECT_EQ(r.ControlValue, c.value);
        EXPECT_EQ(r.ControlRect, c.control->Box);
    }
    const DrawHTMLTextResult none = hit(html, centre(piece(l, " or ").Box));
    EXPECT_FALSE(none.OnAnchor);
    EXPECT_EQ(none.ControlID, "");
}

TEST_F(HTMLHitTest, MeasuringReportsSizeAndFocusWithoutDrawing)
{
    DrawHTMLTextInput in = input(Links);
    in.MeasureOnly = true;
    in.FocusLink = 1;
    const TBitmap before = bitmap;
    const DrawHTMLTextResult r = DrawHTMLText(canvas(), in);
    const HTMLLayout l = layout(Links);
    EXPECT_EQ(r.Needed, l.Needed);
    // The needed width runs from the left edge at 10 to the end of the last piece.
    EXPECT_EQ(r.Needed.cx, piece(l, " end").Box.Right - 10);
    EXPECT_EQ(r.FocusRect, l.AnchorRects[1]);
    // The bitmap holds no ink afterwards: measuring draws nothing.
    EXPECT_EQ(InkIn(bitmap, { 0, 0, 320, 160 }), 0) << "measuring draws nothing";
}

} // namespace
