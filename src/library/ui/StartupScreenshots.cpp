// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of what a library window shows while its library opens: the loading overlay, the
// password form (also after a wrong password, with the Caps Lock hint) and the download view, scanning
// and downloading. Run under a display (or Xvfb) with the output folder as the argument. Not part of the
// application.
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqICloudDownload.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqUnlockSession.h"
#include "library/ui/ZRLibraryStartupOverlay.h"
#include "library/ui/ZqUnlockViewController.h"
#include "model/ZqCloudProvider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <mutex>
#include <set>

using namespace Qt::StringLiterals;

namespace
{

// Two of the folder's five transaction files arrive once they were asked about; the others stay in the
// cloud.
class HalfwayProvider : public ZqCloudProvider
{
public:
    std::optional<DownloadStatus> downloadStatus(const QUrl &fileUrl) const override
    {
        const QString name = fileUrl.fileName();
        const bool arriving = name == u"0.dat"_s || name == u"1.dat"_s;
        const std::lock_guard guard(m_lock);
        if (arriving && !m_asked.insert(name).second)
            return DownloadStatus::current;
        return DownloadStatus::notDownloaded;
    }

    bool isDownloading(const QUrl &) const override { return true; }

    void startDownloading(const QUrl &) override {}

    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()>) override { return nullptr; }

private:
    mutable std::mutex m_lock;
    mutable std::set<QString> m_asked;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    for (int i = 0; i < 5; ++i) {
        const QString path = folder.filePath(u"transactions/c/%1.dat"_s.arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
    }

    QMainWindow window;
    window.setWindowTitle(u"Household 2026"_s);
    auto *content = new QLabel(u"Library content"_s, &window);
    content->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(content);
    window.resize(900, 600);
    window.move(40, 40);
    window.show();

    auto *overlay = new ZRLibraryStartupOverlay(nullptr, content);
    ZqLoadingStatus::shared().setMessage(
        zqLocalizedFormat(u"overlay.loading.transactions"_s, {QVariant::fromValue(qint64(1284))}));
    // A session without a library: every password ends as a wrong one, which is what the second shot shows.
    auto session = std::make_shared<ZqUnlockSession>(std::weak_ptr<ZRDorvaneLibrary>(),
                                                     QPointer<ZRLibraryStartupHost>(),
                                                     SyncEncryptionInfo{});
    auto download = std::make_shared<ZqICloudDownload>(std::make_shared<HalfwayProvider>());
    bool ok = true;

    zqRunScreenshotSteps({
        [&] { ok = zqSaveScreenshot(window, output + u"/library-loading-overlay.png"_s) && ok; },
        [&] { overlay->showUnlock(session); },
        [&] { ok = zqSaveScreenshot(window, output + u"/library-unlock.png"_s) && ok; },
        [&] {
            auto *field = window.findChild<QLineEdit *>(u"password"_s);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"A"_s);
            QApplication::sendEvent(field, &press);
            field->setText(u"secret"_s);
            if (auto *form = qobject_cast<ZqUnlockViewController *>(overlay->currentController()))
                form->attemptUnlock();
        },
        [&] { ok = zqSaveScreenshot(window, output + u"/library-unlock-wrong-password.png"_s) && ok; },
        [&] { overlay->showICloudDownload(download); },
        [&] { ok = zqSaveScreenshot(window, output + u"/library-icloud-scanning.png"_s) && ok; },
        [&] { download->startDownload(QUrl::fromLocalFile(folder.path())); },
        [&] { ok = zqSaveScreenshot(window, output + u"/library-icloud-download.png"_s) && ok; },
        [&] {
            download->onCancel = [] {};
            download->cancelDownload();
        },
    });
    const int result = QApplication::exec();
    return ok ? result : 1;
}
