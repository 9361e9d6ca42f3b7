// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Told by a library's file presenter that something in the library folder changed. Called on the
// presenter's own thread, one report at a time; an implementation must return quickly (queue the work).
class ZqSyncPresenterDelegate
{
public:
    virtual ~ZqSyncPresenterDelegate() = default;

    // callbackName: "presentedItemDidChange", "presentedSubitemDidChange", "presentedSubitemDidAppear" or
    // "accommodatePresentedItemDeletion"; url: the changed file, or the library folder itself.
    virtual void triggerSyncForFileChange(const QString &callbackName, const std::optional<QUrl> &url) = 0;
};
