// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ExtensionView.h"

#include "foundation/ui/ZRLocalize.h"
#include "foundation/ui/ZqViewControllerBase.h"

#include <QVBoxLayout>

// Both setters remember what they were given and pass the widget to embed(), which resizes the
// window, removes the former children and lays out the new view.
ExtensionView::ExtensionView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ExtensionView::setContainerViewController(ZqViewControllerBase *controller)
{
    m_containerViewController = controller;
    if (!controller)
        return;
    controller->setParent(this);
    embed(controller->view());
}

void ExtensionView::setContainerView(QWidget *view)
{
    m_containerView = view;
    if (view)
        embed(view);
}

void ExtensionView::embed(QWidget *view)
{
    if (QWidget *topLevel = window(); topLevel != this && topLevel->isVisible()) {
        // The window takes the size the view asks for; its top edge stays where it was.
        const QSize wanted = view->size().isEmpty() ? view->sizeHint() : view->size();
        // What surrounds the container keeps its size: a 500x400 window around a 300x200 container
        // has 200x200 extra, so a view wanting 350x250 makes it 550x450.
        const QSize extra = topLevel->size() - size();
        const QRect frame = topLevel->geometry();
        topLevel->setGeometry(QRect(frame.topLeft(), wanted + extra));
    }
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        layout()->removeWidget(child);
        // Former views are destroyed, but the view being embedded may already be a child here and
        // must survive.
        if (child != view) {
            child->hide();
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
    zqLocalize(view);
    view->setParent(this);
    layout()->addWidget(view);
    view->show();
}
