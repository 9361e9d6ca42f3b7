// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqICloudDownloadViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "library/ZqICloudDownload.h"
#include "library/ui/ZqBusyIndicator.h"
#include "library/ui/ZqStartupSymbol.h"
#include "library/ui/ZqStartupViewStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

// Shows the progress of a ZqICloudDownload on one of two stacked pages, scanning or downloading.
// loadView() builds both and calls updateProgress(), which picks the page from the file total;
// each later progressChanged signal calls it again. The controller shares ownership of the
// download, so the object stays valid for as long as the controller uses it. The Cancel button and
// Escape both end in cancelDownload().
ZqICloudDownloadViewController::ZqICloudDownloadViewController(std::shared_ptr<ZqICloudDownload> download,
                                                               QObject *parent)
    : ZqViewControllerBase(parent)
    , m_download(std::move(download))
{
    connect(m_download.get(),
            &ZqICloudDownload::progressChanged,
            this,
            &ZqICloudDownloadViewController::updateProgress);
}

ZqICloudDownloadViewController::~ZqICloudDownloadViewController() = default;

QWidget *ZqICloudDownloadViewController::loadView()
{
    auto *view = new QWidget;
    view->setAutoFillBackground(true);
    QVBoxLayout *layout = zqMakeStartupPageLayout(view,
                                                  ZqStartupSymbol::Shape::cloudDownload,
                                                  "icloud.download.title",
                                                  "icloud.download.message");

    // The order in which the pages are added matters, because updateProgress() selects them by
    // index: scanning is 0, downloading is 1.
    m_state = new QStackedWidget(view);
    auto *scanning = new QWidget(m_state);
    auto *scanningLayout = new QVBoxLayout(scanning);
    scanningLayout->setSpacing(8);
    scanningLayout->addWidget(new ZqBusyIndicator(1.2, scanning), 0, Qt::AlignHCenter);
    scanningLayout->addWidget(zqMakeStartupLabel(zqLocalized(QStringLiteral("icloud.download.scanning")),
                                                 ZqStartupTextStyle::caption,
                                                 scanning));
    m_state->addWidget(scanning);
    auto *downloading = new QWidget(m_state);
    auto *downloadingLayout = new QVBoxLayout(downloading);
    downloadingLayout->setSpacing(8);
    m_bar = new QProgressBar(downloading);
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(280);
    downloadingLayout->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_count = zqMakeStartupLabel(QString(), ZqStartupTextStyle::caption, downloading);
    m_count->setObjectName(QStringLiteral("progressText"));
    downloadingLayout->addWidget(m_count);
    m_state->addWidget(downloading);
    layout->addWidget(m_state);

    auto *cancel = new QPushButton(zqLocalized(QStringLiteral("icloud.download.cancel")), view);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, m_download.get(), &ZqICloudDownload::cancelDownload);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Escape, wherever the focus is in the view, reaches the view unhandled.
    view->installEventFilter(this);
    // Picks up the progress made before the view existed, since signals that came earlier changed
    // nothing.
    updateProgress();
    return view;
}

void ZqICloudDownloadViewController::updateProgress()
{
    // The constructor already connects progressChanged, but the widgets are null until loadView()
    // has made them.
    if (!m_state)
        return;
    const qint64 total = m_download->totalFiles();
    const qint64 downloaded = m_download->downloadedFiles();
    m_state->setCurrentIndex(total > 0 ? 1 : 0);
    // Without a total, the bar and the text keep their last values, out of sight behind the
    // scanning page. A range of 0 to 0 would also turn QProgressBar into a busy indicator.
    if (total <= 0)
        return;
    // QProgressBar counts in int, so larger numbers are clamped: a total of 3,000,000,000 becomes
    // 2,147,483,647. The text below it still shows the full 64-bit counts.
    m_bar->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
    m_bar->setValue(static_cast<int>(std::min<qint64>(downloaded, INT_MAX)));
    m_count->setText(zqLocalizedFormat(QStringLiteral("icloud.download.progress"),
                                       {QVariant::fromValue(downloaded), QVariant::fromValue(total)}));
}

bool ZqICloudDownloadViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Tests the event type before the cast, which is valid for key events only. Returning true
    // consumes the key, so it does not travel on to the parent widgets.
    if (event->type() == QEvent::KeyPress && watched == view()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_download->cancelDownload();
        return true;
    }
    return ZqViewControllerBase::eventFilter(watched, event);
}
