// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ZRImportSession;
class ZqOperation;

// Makes the operations that import one item of a batch: a file or folder, a block of data with its type
// identifier, or an item of a share package with the address it came from and a suggested title. Each may
// be empty, and each may answer no operation; the item is then not imported. Without forSharedItem a
// package's items go through forUrl.
struct ZRImportOperationMaker {
    std::function<std::shared_ptr<ZqOperation>(const QUrl &url,
                                               const std::shared_ptr<ZRImportSession> &session)>
        forUrl;
    std::function<std::shared_ptr<ZqOperation>(const QByteArray &data,
                                               const QString &typeIdentifier,
                                               const std::shared_ptr<ZRImportSession> &session)>
        forData;
    std::function<std::shared_ptr<ZqOperation>(const QUrl &url,
                                               const std::shared_ptr<ZRImportSession> &session,
                                               const std::optional<QString> &sourceURLString,
                                               const std::optional<QString> &suggestedTitle)>
        forSharedItem;
    // A file imported into the existing document of the uid; without it such a file becomes a new document.
    std::function<std::shared_ptr<ZqOperation>(const QUrl &url,
                                               const std::shared_ptr<ZRImportSession> &session,
                                               const QString &existingObjectUID)>
        forUrlIntoDocument;
};
