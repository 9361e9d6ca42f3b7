// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZqListedView.h"

#include "foundation/ui/ZqViewControllerBase.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

ZqListedView::ZqListedView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The stack sets its own height; the area only follows it.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_documentView = new ZqListedBackgroundView;
    m_scrollArea->setWidget(m_documentView);
    m_scrollArea->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollArea);
}

ZqListedView::~ZqListedView()
{
    // Every panel lets go of its document before it is released.
    removeAllViewControllers();
}

std::vector<ZqViewControllerBase *> ZqListedView::viewControllers() const
{
    std::vector<ZqViewControllerBase *> controllers;
    controllers.reserve(m_controllers.size());
    for (const std::unique_ptr<ZqViewControllerBase> &controller : m_controllers)
        controllers.push_back(controller.get());
    return controllers;
}

void ZqListedView::setViewControllers(Controllers controllers)
{
    const QPoint origin = scrollOrigin();
    removeAllViewControllers();
    addViewControllers(std::move(controllers));
    layoutViewControllers();
    restoreScrollOrigin(origin);
}

void ZqListedView::removeAllViewControllers()
{
    Controllers leaving = std::move(m_controllers);
    m_controllers.clear();
    for (const std::unique_ptr<ZqViewControllerBase> &controller : leaving) {
        if (!controller)
            continue;
        // Unbinding first lets a panel write what the user was typing into the document it showed.
        controller->setRepresentedObject(QVariant());
        if (controller->isViewLoaded()) {
            controller->view()->hide();
            controller->view()->setParent(nullptr);
        }
    }
    leaving.clear();
    fitDocumentWidth();
}

void ZqListedView::addViewControllers(Controllers controllers)
{
    for (std::unique_ptr<ZqViewControllerBase> &controller : controllers) {
        if (!controller)
            continue;
        ZqViewControllerBase *panel = controller.get();
        m_controllers.push_back(std::move(controller));
        // The view exists before the panel gets its document, so the panel can fill it at once.
        QWidget *view = panel->view();
        if (m_owner) {
            panel->setRepresentedObject(m_owner->representedObject());
            connect(m_owner, &ZqViewControllerBase::representedObjectChanged, panel, [this, panel] {
                if (m_owner)
                    panel->setRepresentedObject(m_owner->representedObject());
            });
        }
        view->setParent(m_documentView);
        view->resize(m_scrollArea->viewport()->width(), view->height());
        view->show();
    }
}

void ZqListedView::layoutViewControllers()
{
    fitDocumentWidth();
    m_documentView->stackSubviews();
    // Tab walks the panels' controls from top to bottom without help: each view joined the window's focus
    // chain at its end when it was added, in stack order.
}

void ZqListedView::restoreScrollOrigin(QPoint origin)
{
    const int limit = std::max(0, m_documentView->height() - m_scrollArea->viewport()->height());
    const int y = std::max(0, std::min(limit, origin.y()));
    // The area's range follows the document view's size only once its layout ran.
    m_scrollArea->verticalScrollBar()->setRange(0, limit);
    m_scrollArea->verticalScrollBar()->setValue(y);
    m_scrollArea->horizontalScrollBar()->setValue(origin.x());
}

QPoint ZqListedView::scrollOrigin() const
{
    return {m_scrollArea->horizontalScrollBar()->value(), m_scrollArea->verticalScrollBar()->value()};
}

bool ZqListedView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fitDocumentWidth();
    return QWidget::eventFilter(watched, event);
}

void ZqListedView::fitDocumentWidth()
{
    m_documentView->resize(m_scrollArea->viewport()->width(), m_documentView->height());
}

ZqListedBackgroundView::ZqListedBackgroundView(QWidget *parent)
    : QWidget(parent)
{
}

QList<QWidget *> ZqListedBackgroundView::stackedViews() const
{
    return findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void ZqListedBackgroundView::stackSubviews()
{
    const QList<QWidget *> views = stackedViews();
    if (views.isEmpty())
        return;
    m_stacking = true;
    int y = 0;
    for (QWidget *view : views) {
        view->setGeometry(view->x(), y, view->width(), view->height());
        y += view->height();
    }
    resize(width(), y);
    m_stacking = false;
}

bool ZqListedBackgroundView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    } else if (event->type() == QEvent::LayoutRequest) {
        stackSubviews();
    }
    return QWidget::event(event);
}

bool ZqListedBackgroundView::eventFilter(QObject *watched, QEvent *event)
{
    // A panel that grows or shrinks moves the panels below it.
    if (!m_stacking && event->type() == QEvent::Resize && watched->parent() == this) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->oldSize().height() != resize->size().height())
            stackSubviews();
    }
    return QWidget::eventFilter(watched, event);
}

void ZqListedBackgroundView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() == event->size().width())
        return;
    // Widths follow the sidebar; heights and places stay.
    m_stacking = true;
    for (QWidget *view : stackedViews())
        view->resize(width(), view->height());
    m_stacking = false;
}
