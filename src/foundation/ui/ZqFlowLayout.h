// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>

// Places its items one after the other at their natural size and wraps onto a new line when the width
// is used up; every line is aligned to the trailing edge, or to the leading one when the layout is
// aligned left. Shared by the rate editors and the token fields. Main thread only.
class ZqFlowLayout : public QLayout
{
public:
    explicit ZqFlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~ZqFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // Removes and deletes every item and its widget.
    void clear();

private:
    int doLayout(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};
