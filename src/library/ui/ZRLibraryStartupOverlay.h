// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryStartupHost.h"

#include <QPointer>

#include <memory>

class QWidget;
class ZRDorvaneLibrary;
class ZqViewControllerBase;

// Covers a widget of whichever window shows a library with the library's loading overlay until the
// library is ready, and shows the password form and the download view in it when the library asks.
// Registers itself as the library's start-up host. Owned by the covered widget; main thread.
class ZRLibraryStartupOverlay : public ZRLibraryStartupHost
{
    Q_OBJECT

public:
    ZRLibraryStartupOverlay(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *covered);
    ~ZRLibraryStartupOverlay() override;

    // The overlay view; null once loading has finished.
    ZqView *overlayView() const { return m_overlay.data(); }

    ZqViewControllerBase *currentController() const;

    void showUnlock(std::shared_ptr<ZqUnlockSession> session) override;
    void showICloudDownload(std::shared_ptr<ZqICloudDownload> download) override;
    void finishLoading() override;
    void closeWindow() override;
    void endEditing() override;

Q_SIGNALS:
    void loadingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(ZqViewControllerBase *controller);

    QPointer<QWidget> m_covered;
    QPointer<ZqView> m_overlay;
};
