// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/AppDocTypeSegmentedControl.h"

#include "foundation/ui/DoctypeSegment.h"
#include "foundation/ui/ZqDocumentColors.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using Control = AppDocTypeSegmentedControl<DoctypeSegment>;

// Drives a segmented bar with synthetic mouse events and checks what it selects, reports and
// paints. The helper here holds a shown bar with credit selected and logs the segments that its
// callback receives, so tests can compare the log after a press, drag and release. The press
// decides the segment, and the bar reports it without changing its own selection. Later tests
// check the fill strengths, selections that match no segment, an empty bar, and the colours and
// raw values of the segments.
struct Bar {
    Bar()
        : control(DoctypeSegment::allCases(), DoctypeSegment::credit, [this](DoctypeSegment segment) {
            // The callback captures this, so a Bar must stay where it was built and must not be
            // copied or moved.
            selections.append(segment);
        })
    {
        control.resize(300, 28);
        control.show();
    }

    // Takes the point from the bar's own cell rectangle, so the tests do not depend on how the
    // width is split.
    QPoint centre(int index) const { return control.cellRect(index).center(); }

    void moveTo(const QPoint &point)
    {
        // A move made during a drag: no button changed, hence NoButton, while the left button is
        // held down. sendEvent delivers it at once, so the state can be checked straight after the
        // call.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(point),
                         control.mapToGlobal(QPointF(point)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         {});
        QApplication::sendEvent(&control, &move);
    }

    // Declared before the control, so the list exists before the callback can run and is still
    // there while the control is destroyed.
    QList<DoctypeSegment> selections;
    Control control;
};

} // namespace

TEST(AppDocTypeSegmentedControlTest, ThePressSelectsTheSegmentWhereItBegan)
{
    Bar bar;
    QTest::mousePress(&bar.control, Qt::LeftButton, {}, bar.centre(0));
    bar.moveTo(bar.centre(2));
    EXPECT_EQ(bar.control.pressedCell(), 0);
    EXPECT_NEAR(bar.control.cellFill(2).alphaF(), 0.1, 1e-3); // hover tint only, never the pressed one
    QTest::mouseRelease(&bar.control, Qt::LeftButton, {}, bar.centre(2));
    ASSERT_EQ(bar.selections.size(), 1);
    EXPECT_EQ(bar.selections.first(), DoctypeSegment(DoctypeSegment::debit));
    EXPECT_FALSE(bar.control.pressedCell().has_value());
}

TEST(AppDocTypeSegmentedControlTest, ReleasingOutsideStillSelectsThePressedSegment)
{
    Bar bar;
    QTest::mousePress(&bar.control, Qt::LeftButton, {}, bar.centre(2));
    // The point lies left of and below the 300 by 28 bar. The release position does not matter,
    // since the segment was fixed by the press at cell 2.
    QTest::mouseRelease(&bar.control, Qt::LeftButton, {}, QPoint(-40, 90));
    ASSERT_EQ(bar.selections.size(), 1);
    EXPECT_EQ(bar.selections.first(), DoctypeSegment(DoctypeSegment::document));
}

TEST(AppDocTypeSegmentedControlTest, ClickingTheSelectedSegmentReportsItAgain)
{
    Bar bar;
    // Credit, at index 1, is already selected, yet both clicks must reach the callback.
    QTest::mouseClick(&bar.control, Qt::LeftButton, {}, bar.centre(1));
    QTest::mouseClick(&bar.control, Qt::LeftButton, {}, bar.centre(1));
    EXPECT_EQ(bar.selections, QList<DoctypeSegment>({DoctypeSegment::credit, DoctypeSegment::credit}));
    EXPECT_EQ(bar.control.selectedSegment(),
              DoctypeSegment(DoctypeSegment::credit)); // never changed by the bar
}

TEST(AppDocTypeSegmentedControlTest, FillsFollowTheTable)
{
    const QColor color(200, 0, 0);

    struct Row {
        bool selected, pressed, hovered;
        float alpha;
    };

    // A press weakens the selected fill to 0.5 and gives an unselected one 0.35. Without a press,
    // hovering alone lowers a selected fill from 1.0 to 0.9 and raises an unselected one from 0 to
    // 0.1.
    const Row rows[] = {{true, true, true, 0.5f},
                        {false, true, true, 0.35f},
                        {true, false, true, 0.9f},
                        {false, false, true, 0.1f},
                        {true, false, false, 1.0f},
                        {false, false, false, 0.0f}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.selected << row.pressed << row.hovered);
        // QColor stores alpha as a 16-bit integer, so a value such as 0.35 does not come back
        // exactly and needs the tolerance.
        EXPECT_NEAR(ZqSegmentBar::fill(color, row.selected, row.pressed, row.hovered).alphaF(),
                    row.alpha,
                    1e-3);
    }
}

TEST(AppDocTypeSegmentedControlTest, UnknownSelectionLeavesEveryCellUnselected)
{
    // A second segment type shows that the bar works with a type other than DoctypeSegment, given
    // a title, an image, a colour and equality.
    struct Tag {
        int value;

        QString title() const { return QString::number(value); }

        QIcon image() const { return {}; }

        QColor color() const { return Qt::blue; }

        bool operator==(const Tag &) const = default;
    };

    // Tag{9} equals neither entry, so both cells must stay transparent instead of one being chosen
    // as a fallback. The empty last argument means that there is no callback.
    AppDocTypeSegmentedControl<Tag> control({Tag{1}, Tag{2}}, Tag{9}, {});
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(control.cellFill(i), QColor(Qt::transparent));
    // With no segments there are no cells to hit, but the bar keeps its height so a form row does
    // not collapse.
    AppDocTypeSegmentedControl<Tag> empty({}, Tag{0}, {});
    EXPECT_EQ(empty.height(), ZqSegmentBar::barHeight);
    EXPECT_FALSE(empty.cellAt(QPoint(5, 5)).has_value());
}

TEST(AppDocTypeSegmentedControlTest, DoctypeSegmentsCarryTheirColoursAndRawValues)
{
    EXPECT_EQ(DoctypeSegment(DoctypeSegment::debit).color(), dorvaneDebitColor());
    EXPECT_EQ(DoctypeSegment(DoctypeSegment::credit).color(), dorvaneCreditColor());
    EXPECT_EQ(DoctypeSegment(DoctypeSegment::document).color(), documentTypeColor());
    // The comparisons above would still pass if a colour function changed, since both sides would
    // change together. Fixing one channel of each as a number catches that.
    EXPECT_NEAR(dorvaneDebitColor().redF(), 0.7743, 1e-3);
    EXPECT_NEAR(dorvaneCreditColor().greenF(), 0.8185, 1e-3);
    EXPECT_EQ(DoctypeSegment(DoctypeSegment::credit).title(), QStringLiteral("Income"));
    // Raw values 0 to 2 must convert there and back. 3 and -1 are the nearest values outside the
    // range, and both give an empty optional.
    for (int raw = 0; raw < 3; ++raw)
        EXPECT_EQ(DoctypeSegment::fromRawValue(raw)->rawValue(), raw);
    EXPECT_FALSE(DoctypeSegment::fromRawValue(3).has_value());
    EXPECT_FALSE(DoctypeSegment::fromRawValue(-1).has_value());
}
