// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqSyncPresenter.h"
#include "library/ZqSyncPresenterDelegate.h"

#include <QObject>
#include <QUrl>

// Brings a presenter's reports and signals, which come from its watcher thread, to the test's main
// thread, where QSignalSpy can wait for them safely.
class ZqSyncPresenterProbe : public QObject, public ZqSyncPresenterDelegate
{
    Q_OBJECT

public:
    explicit ZqSyncPresenterProbe(ZqSyncPresenter *presenter)
    {
        connect(presenter, &ZqSyncPresenter::presentingStarted, this, &ZqSyncPresenterProbe::started);
        connect(presenter, &ZqSyncPresenter::libraryFolderGone, this, &ZqSyncPresenterProbe::gone);
    }

    void triggerSyncForFileChange(const QString &callbackName, const std::optional<QUrl> &url) override
    {
        const QUrl reportedUrl = url.value_or(QUrl());
        QMetaObject::invokeMethod(
            this,
            [this, callbackName, reportedUrl] { Q_EMIT reported(callbackName, reportedUrl); },
            Qt::QueuedConnection);
    }

Q_SIGNALS:
    void started();
    void gone();
    void reported(const QString &callbackName, const QUrl &url);
};
