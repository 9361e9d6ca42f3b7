// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class ZqListedBackgroundView;
class ZqViewControllerBase;

// Shows the views of a list of controllers one below the other, each as wide as the view, in a vertically
// scrolling area, and keeps every controller's represented object equal to its owner's. The view owns the
// controllers; the owner is held weakly. Main thread only.
class ZqListedView : public QWidget
{
    Q_OBJECT
public:
    using Controllers = std::vector<std::unique_ptr<ZqViewControllerBase>>;

    explicit ZqListedView(QWidget *parent = nullptr);
    ~ZqListedView() override;
    Q_DISABLE_COPY_MOVE(ZqListedView)

    ZqViewControllerBase *viewController() const { return m_owner; }

    // Panels added later follow this owner's represented object; those already shown keep theirs.
    void setViewController(ZqViewControllerBase *owner) { m_owner = owner; }

    std::vector<ZqViewControllerBase *> viewControllers() const;

    // Replaces the stack and keeps the visible position, clamped to the new height.
    void setViewControllers(Controllers controllers);

    // The four steps of a replacement, for a caller that replaces the stack itself.
    void removeAllViewControllers();
    void addViewControllers(Controllers controllers);
    void layoutViewControllers();
    void restoreScrollOrigin(QPoint origin);

    // The top left corner of the visible part of the stack.
    QPoint scrollOrigin() const;

    QScrollArea *scrollArea() const { return m_scrollArea; }

    ZqListedBackgroundView *documentView() const { return m_documentView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitDocumentWidth();

    QPointer<ZqViewControllerBase> m_owner;
    Controllers m_controllers;
    QScrollArea *m_scrollArea = nullptr;
    ZqListedBackgroundView *m_documentView = nullptr;
};

// The document view of the stack: places its child views from the top, each at the sum of the heights
// above it, with no spacing, and takes the height of them all. A child that changes its height is stacked
// again at once; hidden children keep their place.
class ZqListedBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit ZqListedBackgroundView(QWidget *parent = nullptr);

    void stackSubviews();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> stackedViews() const;
    bool m_stacking = false;
};
