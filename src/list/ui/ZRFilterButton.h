// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPushButton>
#include <QVariant>

class QAction;
class QMenu;

// A pop-up button of the filter bar. Its value is nothing (no menu built yet, or cleared), its caption
// (the "All" item was chosen) or a Predicate (a filter item was chosen); its menu holds the items, each
// carrying a Predicate or, for the "All" item, the caption. Pressing it pops the menu up below it.
// Main thread.
class ZRFilterButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ZRFilterButton(QWidget *parent = nullptr);
    ~ZRFilterButton() override;

    const QVariant &representedObject() const { return m_representedObject; }

    void setRepresentedObject(const QVariant &value) { m_representedObject = value; }

    QMenu *filterMenu() const { return m_menu; }

    // An empty title adds nothing. With no represented object the item shows "All" and carries the title.
    void addItemWithTitle(const QString &title, const QVariant &representedObject);
    void addItemWithSeparator();
    // Empties the menu for good: the items lose their values and a new empty menu takes its place.
    void clearMenu();

    // Adopts the item as the button's value, title and state; false, changing nothing, without an item.
    bool setValueWith(QAction *item);
    // The action of every item: adopts it and announces the changed filter.
    void doSetValue(QAction *item);
    // Checks an item when it carries the button's predicate; every item stays enabled.
    bool validateMenuItem(QAction *item) const;

    // The width its title needs without being shortened (narrower than its size hint, which the style
    // widens to a minimum).
    int titleWidth() const;

    // The point, in global coordinates, where the menu pops up: the left edge, 6 points below the button.
    QPoint menuPosition() const;

protected:
    // Draws the title shortened when the row gave the button less room than its title needs.
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void validateMenu();
    int titlePadding() const;

    QVariant m_representedObject;
    QMenu *m_menu = nullptr;
};
