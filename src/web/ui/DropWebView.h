// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWebEngineView>

// The web view of every web-app view: files dragged over it are dragged over the library window around it,
// so dropping them imports them as a drop anywhere else in that window does. Outside a library window a
// drag is offered but its drop refused. The page itself never sees drags or drops. The engine delivers
// them to the view itself or to its render widget (its focus proxy), which the view watches. Main thread.
class DropWebView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit DropWebView(QWidget *parent = nullptr);
    ~DropWebView() override;

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool handleDrag(QEvent *event);
};
