// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/DropWebView.h"

#include "foundation/ZqLogger.h"
#include "window/ui/ZRDorvaneWindow.h"

#include <QChildEvent>
#include <QDropEvent>

using namespace Qt::StringLiterals;

// Brings drag events from two sources into handleDrag(): the view's own drag handlers, and an
// event filter that childEvent() puts on each child widget as it is added. handleDrag() asks the
// surrounding window whether it takes the data and answers the event accordingly. No drag state is
// kept between events, so each move is judged afresh.
DropWebView::DropWebView(QWidget *parent)
    : QWebEngineView(parent)
{
}

DropWebView::~DropWebView()
{
    zqLogDebug(u"#deinit DropWebView"_s);
}

void DropWebView::childEvent(QChildEvent *event)
{
    // The render widget is made when the page first renders and again after a renderer crash.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool DropWebView::eventFilter(QObject *watched, QEvent *event)
{
    // Only direct children are treated as the render widget; events of other watched objects go to
    // the base class.
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return handleDrag(event);
        default:
            break;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

void DropWebView::dragEnterEvent(QDragEnterEvent *event)
{
    handleDrag(event);
}

void DropWebView::dragMoveEvent(QDragMoveEvent *event)
{
    handleDrag(event);
}

void DropWebView::dragLeaveEvent(QDragLeaveEvent *event)
{
    handleDrag(event);
}

void DropWebView::dropEvent(QDropEvent *event)
{
    handleDrag(event);
}

bool DropWebView::handleDrag(QEvent *event)
{
    // A leave event is no QDropEvent, so it must be dealt with before the cast below; enter and
    // move events do derive from QDropEvent.
    if (event->type() == QEvent::DragLeave)
        return true;
    auto *drop = static_cast<QDropEvent *>(event);
    auto *libraryWindow = qobject_cast<ZRDorvaneWindow *>(window());
    bool taken = false;
    if (event->type() == QEvent::Drop)
        taken = libraryWindow && libraryWindow->performDrop(*drop->mimeData());
    else
        taken = !libraryWindow || libraryWindow->dragOperation(*drop->mimeData()) == Qt::CopyAction;
    // Without a library window an enter or move is taken but the final drop is ignored. The action
    // is set before accepting, so that the drag's source is told of a copy.
    if (taken) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else {
        drop->ignore();
    }
    // Handled here either way: the page never sees the drag.
    return true;
}
