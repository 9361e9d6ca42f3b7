// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <memory>

class QLabel;
class QProgressBar;
class QStackedWidget;
class ZqICloudDownload;

// The download overlay of a library window whose folder still has files in the cloud: a spinner while
// the folder is scanned, then a bar with "downloaded of total", and Cancel (also Escape), which cancels
// the download. Main thread.
class ZqICloudDownloadViewController : public ZqViewControllerBase
{
    Q_OBJECT

public:
    explicit ZqICloudDownloadViewController(std::shared_ptr<ZqICloudDownload> download,
                                            QObject *parent = nullptr);
    ~ZqICloudDownloadViewController() override;

    ZqICloudDownload *download() const { return m_download.get(); }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateProgress();

    std::shared_ptr<ZqICloudDownload> m_download;
    QStackedWidget *m_state = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
};
