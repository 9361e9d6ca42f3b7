// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSplitter>
#include <QVariant>

// A split view of exactly two panes ("left" is the first, "right" the second, whichever the orientation)
// with size limits and an optional fixed second pane. A limit of 0 is not set; the accessors derive it
// from the opposite pane's limit and the view's size. The divider is one pixel thick. Main thread only.
class ZRSplitView : public QSplitter
{
    Q_OBJECT
public:
    explicit ZRSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    double minLeft() const;
    double maxLeft() const;
    double minRight() const;
    double maxRight() const;
    void setMinLeft(double value);
    void setMaxLeft(double value);
    void setMinRight(double value);
    void setMaxRight(double value);

    bool fixRight() const { return m_fixRight; }

    void setFixRight(bool fix) { m_fixRight = fix; }

    double dividerThickness() const { return 1.0; }

    // Configuration by key as forms write it ("minleft", "maxtop", "fixRight", ...); false for a key
    // this view does not know.
    bool setValueForUndefinedKey(const QString &key, const QVariant &value);

    // Clamps both panes to their limits, then lays them out.
    void resizeSubviewsWithOldSize();
    virtual void updateSplitview();

    // The size of the first pane along the split, and a move of the divider to a position.
    int dividerPosition() const;
    void setDividerPosition(int position);

    // What a drag of the divider to a position does: the position is kept within the limits.
    void dragDivider(int position);

    // Checks that the view holds two panes; logs the failed expectation otherwise.
    bool checkTwoPanes(const char *expression) const;

Q_SIGNALS:
    void subviewsResized();

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

    // The largest divider position a drag may reach (the collapsible view lets it reach the far end).
    virtual int dragLimit() const;
    // Applies two pane sizes along the split.
    void applySizes(int first, int second);
    int extent() const;

private:
    double m_minLeft = 0;
    double m_minRight = 0;
    double m_maxLeft = 0;
    double m_maxRight = 0;
    bool m_fixRight = false;
    QList<int> m_lastSizes;
};
