// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/LibraryCopyControl.h"
#include "create/ui/LibraryCopyRequest.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QUrl>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QWidget;
class ZRDorvaneLibrary;

// The questions and notices of a copy; tests answer them themselves. Main thread.
struct LibraryCopyPrompts {
    // A full copy failed outside repair mode: true to start it again in repair mode.
    std::function<bool(QWidget *parent, const std::exception &error)> askToRetryInRepairMode;
    // The copy is complete but left out this many missing or damaged items.
    std::function<void(QWidget *parent, qint64 skipped)> showSkipped;
    // The copy failed (and is not retried).
    std::function<void(const std::exception &error)> showFailure;

    // Alerts over the parent, and the error alert of the application.
    static LibraryCopyPrompts alerts();
};

// One copy of the open library: it runs on the library's import queue (a worker thread when the library
// has none) while a progress window with a Cancel button follows it. The copy appears at its
// destination only when complete; then the skipped items are reported and, when asked, the copy is
// opened. A failure is reported (a full copy offers to retry in repair mode) and nothing is opened. A
// library that is closing or gone by the time the copy starts is not copied. The job deletes itself once
// it has reported; deleting it earlier (its parent window closed) cancels the copy. Main thread.
class ZqLibraryCopyJob : public QObject
{
    Q_OBJECT

public:
    using OpenLibrary = std::function<void(const QUrl &url)>;

    ZqLibraryCopyJob(std::weak_ptr<ZRDorvaneLibrary> library,
                     LibraryCopyRequest request,
                     LibraryCopyPrompts prompts,
                     OpenLibrary openLibrary,
                     QWidget *parent);
    ~ZqLibraryCopyJob() override;

    // Queues the copy and shows its progress; returns at once.
    void start();
    // Asks the copy to stop at its next file; what it wrote so far is removed.
    void cancel();

    QProgressDialog *progressWindow() const { return m_progress; }

    // The window that follows a copy: its text, a bar of progressSteps steps and a Cancel button.
    static QProgressDialog *makeProgressWindow(QWidget *parent);
    static constexpr int progressSteps = 1000;

Q_SIGNALS:
    // Once, after the copy ended and before its reports and the opening: written tells whether the copy
    // is at its destination.
    void copyFinished(bool written, const LibraryCopySummary &summary);
    // The user chose to copy again in repair mode: the job that does it.
    void retryStarted(ZqLibraryCopyJob *job);

private:
    void showProgress(qint64 done, qint64 total);
    void finish(const LibraryCopySummary &summary, std::exception_ptr failure);
    void offerRepairOrReport(const std::exception &error);

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    LibraryCopyRequest m_request;
    LibraryCopyPrompts m_prompts;
    OpenLibrary m_openLibrary;
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_progress;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
