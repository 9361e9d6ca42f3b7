// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QLabel;
class QListWidget;
class QPushButton;
class ZRAppDelegate;

// The window shown while no library is open: open a library, make a new one, or pick one of the recent
// libraries (Return opens the selected one). Carries the application's menu bar, without Close Window;
// closing it while no library is open or opening quits the application. Main thread.
class ZRNoLibraryWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZRNoLibraryWindow(ZRAppDelegate *delegate, QWidget *parent = nullptr);

    QListWidget *recentList() const { return m_recent; }

    QPushButton *openButton() const { return m_open; }

    QPushButton *newButton() const { return m_new; }

    // Fills the recent list from the library controller.
    void reloadRecentLibraries();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openSelectedRecent();

    ZRAppDelegate *m_delegate;
    QListWidget *m_recent;
    QLabel *m_noRecent;
    QPushButton *m_open;
    QPushButton *m_new;
};
