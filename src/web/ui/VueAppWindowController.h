// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QSettings;
class QStackedLayout;
class VueViewController;
class ZRLibraryRecords;
class ZqNotificationObserver;

// The web-app window of a library: a please-wait view until the library's start-up sync has finished,
// then the web app itself (a VueViewController) for that library; each later start-up sync puts a fresh
// web-app view in place of the last. prepareClose() ends all of it before the window goes; the window
// closes by itself as its library begins to close. Main thread.
class VueAppWindowController : public QWidget
{
    Q_OBJECT
public:
    // The library is held weakly, the defaults too.
    VueAppWindowController(const std::shared_ptr<ZRLibraryRecords> &library,
                           QSettings *defaults,
                           QWidget *parent = nullptr);
    ~VueAppWindowController() override;
    Q_DISABLE_COPY_MOVE(VueAppWindowController)

    void prepareClose();
    // Puts a fresh web-app view in the window, as a finished start-up sync does.
    void showWebApp();

    VueViewController *vueViewController() const;
    bool isShowingPleaseWait() const;

private:
    std::weak_ptr<ZRLibraryRecords> m_library;
    QPointer<QSettings> m_defaults;
    std::unique_ptr<ZqNotificationObserver> m_observers;
    std::unique_ptr<VueViewController> m_vueViewController;
    QPointer<QLabel> m_pleaseWait;
    QPointer<QStackedLayout> m_stack;
};
