// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The ids and folders of one library's sync, fixed when the sync manager is made. Plain value.
struct SyncConfig {
    QString workspaceId;        // from the library's "info.json"
    QString localClientId;      // this machine's client id in the library
    QUrl statusFileUrl;         // the per-machine status file
    QUrl transactionsFolderUrl; // "transactions/" of the library folder
    QUrl filesFolderUrl;        // "assets/" of the library folder
    QUrl localChangesFolderUrl; // this client's folder below transactionsFolderUrl
    QUrl localFilesFolderUrl;   // this client's folder below filesFolderUrl
};
