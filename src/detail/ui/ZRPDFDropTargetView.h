// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class ZRPDFDetailViewController;

// The drop area of the detail pane, shown over the pages while the document has no file: it invites the
// user to drop the missing file, or to choose it with its button (where no file manager can drag one),
// and hands the PDF or picture to the detail view controller as the document's file. For a locked
// document it shows a lock, hides the button and refuses drags, with one beep per drag however long it
// hovers. Main thread.
class ZRPDFDropTargetView : public QWidget
{
    Q_OBJECT

public:
    explicit ZRPDFDropTargetView(QWidget *parent = nullptr);
    ~ZRPDFDropTargetView() override;

    void setDelegate(ZRPDFDetailViewController *delegate);
    ZRPDFDetailViewController *delegate() const;

    // Follows the document's lock.
    void updateDropView();

    bool isLocked() const { return m_locked; }

    // Whether the beep of a refused drag was given for the current drag.
    bool didShowLockedFeedback() const { return m_didShowLockedFeedback; }

    QLabel *textLabel() const { return m_text; }

    QPushButton *chooseButton() const { return m_choose; }

    // The file chosen with the button, taken as a dropped one would be; false when refused.
    bool takeChosenFile(const QUrl &file);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool documentLocked() const;

    QPointer<ZRPDFDetailViewController> m_delegate;
    QLabel *m_text = nullptr;
    QPushButton *m_choose = nullptr;
    bool m_locked = false;
    bool m_didShowLockedFeedback = false;
};
