// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ZRImportSession;
class ZqOperation;

// Makes the operations that import one item of a batch: a file or folder, or a block of data with its type
// identifier. Either may be empty, and either may answer no operation; the item is then not imported.
struct ZRImportOperationMaker {
    std::function<std::shared_ptr<ZqOperation>(const QUrl &url,
                                               const std::shared_ptr<ZRImportSession> &session)>
        forUrl;
    std::function<std::shared_ptr<ZqOperation>(const QByteArray &data,
                                               const QString &typeIdentifier,
                                               const std::shared_ptr<ZRImportSession> &session)>
        forData;
};
