// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The bar of a segmented control: one icon cell per segment, the selected one filled with its colour,
// hover and press tints, and the press reported for the cell where it began, wherever it is released.
// Cells are told apart by position; the embedding control decides which are selected.
class ZqSegmentBar : public QWidget
{
    Q_OBJECT
public:
    struct Cell {
        QString title;
        QIcon image;
        QColor color;
        bool selected = false;
    };

    explicit ZqSegmentBar(QWidget *parent = nullptr);

    void setCells(const QList<Cell> &cells);

    const QList<Cell> &cells() const { return m_cells; }

    std::optional<int> hoveredCell() const { return m_hovered; }

    std::optional<int> pressedCell() const { return m_pressed; }

    // The cell under a point of the bar, or none outside every cell.
    std::optional<int> cellAt(const QPoint &point) const;
    QRect cellRect(int index) const;
    // The fill of a cell for its current selection, press and hover.
    QColor cellFill(int index) const;
    static QColor fill(const QColor &color, bool selected, bool pressed, bool hovered);

    QSize sizeHint() const override;

    static constexpr int barHeight = 28;

Q_SIGNALS:
    void cellClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QList<Cell> m_cells;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
};

// A segment type supplies title(), image() and color() and compares with ==.
template <typename Segment> class AppDocTypeSegmentedControl : public ZqSegmentBar
{
public:
    AppDocTypeSegmentedControl(QList<Segment> segments,
                               Segment selectedSegment,
                               std::function<void(Segment)> onSelect,
                               QWidget *parent = nullptr)
        : ZqSegmentBar(parent)
        , m_segments(std::move(segments))
        , m_selectedSegment(selectedSegment)
        , m_onSelect(std::move(onSelect))
    {
        connect(this, &ZqSegmentBar::cellClicked, this, [this](int index) {
            if (m_onSelect && index >= 0 && index < m_segments.size())
                m_onSelect(m_segments.at(index));
        });
        rebuild();
    }

    const QList<Segment> &segments() const { return m_segments; }

    const Segment &selectedSegment() const { return m_selectedSegment; }

    // The control never changes the selection itself: the embedding view sets it after its action.
    void setSelectedSegment(const Segment &segment)
    {
        m_selectedSegment = segment;
        rebuild();
    }

private:
    void rebuild()
    {
        QList<Cell> cells;
        for (const Segment &segment : m_segments)
            cells.append({segment.title(), segment.image(), segment.color(), segment == m_selectedSegment});
        setCells(cells);
    }

    QList<Segment> m_segments;
    Segment m_selectedSegment;
    std::function<void(Segment)> m_onSelect;
};
