// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRSplitView.h"

#include "foundation/ZqLogger.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The divider itself: the drag is clamped to the view's limits before the splitter moves.
class ZRSplitViewHandle : public QSplitterHandle
{
public:
    ZRSplitViewHandle(Qt::Orientation orientation, ZRSplitView *parent)
        : QSplitterHandle(orientation, parent)
        , m_view(parent)
    {
    }

protected:
    // The base handler is not called in any of the three mouse events, so QSplitter's own dragging
    // never starts and the limits in dragDivider() apply.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_pressed = true;
            // Where inside the handle the drag began. It is subtracted on each move, so that the
            // divider does not jump to the pointer: a grab at 2 with the pointer at 302 in the
            // view asks for position 300.
            m_offset = orientation() == Qt::Horizontal ? event->position().toPoint().x()
                                                       : event->position().toPoint().y();
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed)
            return;
        // Converted to the view's coordinates because the handle itself moves during the drag.
        const QPoint inView = mapToParent(event->position().toPoint());
        m_view->dragDivider((orientation() == Qt::Horizontal ? inView.x() : inView.y()) - m_offset);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressed = false;
    }

private:
    ZRSplitView *m_view;
    bool m_pressed = false;
    int m_offset = 0;
};

ZRSplitView::ZRSplitView(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    // Must agree with dividerThickness(), which the layout arithmetic uses.
    setHandleWidth(1);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    // Reached from dragDivider(), which emits splitterMoved. The sizes are read back from the
    // splitter here, so the next resize starts from what the drag really produced.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        m_lastSizes = sizes();
        Q_EMIT subviewsResized();
    });
}

int ZRSplitView::extent() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

// A limit that is not set follows from the opposite pane's limit when that one is set; otherwise a
// minimum is 0 and a maximum the whole view.
double ZRSplitView::minLeft() const
{
    // Reads the stored limits and not the other accessors: minLeft() and maxRight() would
    // otherwise call each other without end. In a view 800 wide, a right maximum of 300 gives a
    // left minimum of 500. The test for 0 matters, as an unset right maximum would otherwise make
    // the minimum the whole view.
    return std::max(0.0, m_minLeft != 0 ? m_minLeft : (m_maxRight != 0 ? extent() - m_maxRight : 0.0));
}

double ZRSplitView::maxLeft() const
{
    // No test for an unset opposite limit is needed: subtracting 0 already gives the whole view.
    // With 800 and a right minimum of 200 the result is 600.
    return std::max(0.0, m_maxLeft != 0 ? m_maxLeft : extent() - m_minRight);
}

double ZRSplitView::minRight() const
{
    return std::max(0.0, m_minRight != 0 ? m_minRight : (m_maxLeft != 0 ? extent() - m_maxLeft : 0.0));
}

double ZRSplitView::maxRight() const
{
    return std::max(0.0, m_maxRight != 0 ? m_maxRight : extent() - m_minLeft);
}

// Like the other limit setters, only stores the value; the panes move at the next layout or drag.
void ZRSplitView::setMinLeft(double value)
{
    m_minLeft = value;
}

void ZRSplitView::setMaxLeft(double value)
{
    m_maxLeft = value;
}

void ZRSplitView::setMinRight(double value)
{
    m_minRight = value;
}

void ZRSplitView::setMaxRight(double value)
{
    m_maxRight = value;
}

bool ZRSplitView::setValueForUndefinedKey(const QString &key, const QVariant &value)
{
    // A value that cannot be converted becomes 0, which leaves the limit unset. The top and bottom
    // names are plain synonyms for left and right, whatever the orientation.
    const double number = double(value.toFloat());
    if (key == u"mintop"_s || key == u"minleft"_s)
        setMinLeft(number);
    else if (key == u"maxtop"_s || key == u"maxleft"_s)
        setMaxLeft(number);
    else if (key == u"minbottom"_s || key == u"minright"_s)
        setMinRight(number);
    else if (key == u"maxbottom"_s || key == u"maxright"_s)
        setMaxRight(number);
    else if (key == u"fixBottom"_s || key == u"fixRight"_s)
        setFixRight(value.toBool());
    else
        return false;
    return true;
}

bool ZRSplitView::checkTwoPanes(const char *expression) const
{
    if (count() == 2)
        return true;
    zqLogWarning(
        u"#ui We need exactly 2 subviews, not more not less\n\nExpr: %1"_s.arg(QLatin1String(expression)));
    return false;
}

int ZRSplitView::dividerPosition() const
{
    const QList<int> current = sizes();
    return current.isEmpty() ? 0 : current.first();
}

// Keeps the divider inside the view but does not apply the pane limits, and emits no signal;
// dragDivider() does both.
void ZRSplitView::setDividerPosition(int position)
{
    // Never negative, since std::clamp needs its upper bound to be at least the lower one.
    const int available = std::max(0, extent() - int(dividerThickness()));
    position = std::clamp(position, 0, available);
    applySizes(position, available - position);
}

int ZRSplitView::dragLimit() const
{
    return int(std::floor(maxLeft()));
}

void ZRSplitView::dragDivider(int position)
{
    // The lower limit wins when the two cross.
    position = std::max(std::min(position, dragLimit()), int(std::ceil(minLeft())));
    setDividerPosition(position);
    // QSplitter::setSizes() does not emit this signal, so it is sent here; the constructor's
    // connection then records the sizes and emits subviewsResized. Index 1 is the handle between
    // the two panes.
    Q_EMIT splitterMoved(position, 1);
}

void ZRSplitView::applySizes(int first, int second)
{
    if (count() < 2) {
        // A single pane fills the view, and the remembered sizes stay as they are.
        if (count() == 1)
            setSizes({extent()});
        return;
    }
    setSizes({first, second});
    // Remembers the sizes asked for; the splitter may adjust them to the panes' own minimum sizes.
    m_lastSizes = {first, second};
}

void ZRSplitView::resizeSubviewsWithOldSize()
{
    if (count() < 2)
        return;
    // The remembered sizes are preferred because QSplitter has already redistributed the space
    // when this runs from resizeEvent().
    QList<int> current = m_lastSizes.size() == 2 ? m_lastSizes : sizes();
    if (current.at(0) + current.at(1) == 0) {
        // Not laid out yet: start from an even split.
        const int available = std::max(0, extent() - int(dividerThickness()));
        current = {available / 2, available - available / 2};
    }
    // Upper limit first, then the lower one, so that the minimum wins when the two cross.
    const auto clamp = [](int value, double low, double high) {
        return int(std::max(std::min(double(value), high), low));
    };
    // The two clamped sizes need not add up to the view's extent; updateSplitview() settles that
    // by giving one pane the remainder.
    m_lastSizes = {clamp(current.at(0), minLeft(), maxLeft()), clamp(current.at(1), minRight(), maxRight())};
    updateSplitview();
}

void ZRSplitView::updateSplitview()
{
    if (count() < 2)
        return;
    const int total = extent();
    const int thickness = int(dividerThickness());
    QList<int> current = m_lastSizes.size() == 2 ? m_lastSizes : sizes();
    int first = current.at(0);
    const int second = current.at(1);
    // One pane keeps its size and the other takes the rest. With remembered sizes 500 and 300 and
    // a new extent of 1001, a fixed right pane gives 700 and 300; otherwise the result is 500 and
    // 500.
    if (m_fixRight)
        first = std::max(0, total - second - thickness);
    else
        first = std::min(first, total - thickness);
    // A view smaller than its divider would give a negative size.
    first = std::max(0, first);
    applySizes(first, std::max(0, total - thickness - first));
    Q_EMIT subviewsResized();
}

QSplitterHandle *ZRSplitView::createHandle()
{
    // QSplitter calls this for each pane it takes in; the splitter is the handle's parent and
    // deletes it.
    return new ZRSplitViewHandle(orientation(), this);
}

void ZRSplitView::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    resizeSubviewsWithOldSize();
}

void ZRSplitView::childEvent(QChildEvent *event)
{
    QSplitter::childEvent(event);
    // Sizes remembered for the earlier set of panes no longer apply. An empty list makes the next
    // layout start from sizes(). Children that are not widgets take no space and change nothing.
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        m_lastSizes.clear();
}
