// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>

#include <memory>

class QPPrintDocument;

// The preview of a print document: its pages stacked from top to bottom on the under-page background,
// centred, with a shadow, scaled to the width of the view. Only the pages in sight are painted, each laid
// out at the moment it is drawn, so a preview of thousands of pages costs no more than one screenful.
// Main thread; the document must not change while the view shows it.
class QPPrintPreviewView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit QPPrintPreviewView(QWidget *parent = nullptr);
    ~QPPrintPreviewView() override;

    void setDocument(std::shared_ptr<const QPPrintDocument> document);

    const std::shared_ptr<const QPPrintDocument> &document() const { return m_document; }

    // Screen pixels per point.
    double zoom() const;
    // The page's rectangle in view coordinates at the current scroll position.
    QRectF pageRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    // The page's top left corner in document points (document margins included).
    QPointF pageOrigin(int index) const;
    double documentHeight() const;

    std::shared_ptr<const QPPrintDocument> m_document;
    QList<double> m_pageTops;
};
