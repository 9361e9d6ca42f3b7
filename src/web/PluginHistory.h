// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/VueWebContext.h"
#include "web/ZqPlugin.h"

#include <QSet>
#include <QString>

#include <memory>

class ZqDocumentHistory;

// Answers the history page's GET /history?id=<uid> with the change history of that record as JSON,
// gathered by the history service from the library of its web view. Missing "id" and a view without a
// library answer 404. Decoded transaction files are kept by the plug-in's service between requests. The
// route runs on the REST queue; the library is looked at on the main thread.
class PluginHistory : public ZqPlugin<VueWebContext>, public std::enable_shared_from_this<PluginHistory>
{
public:
    explicit PluginHistory(VueWebContext *context);
    ~PluginHistory() override;

    void setupPlugin() override;
    // Answers GET /history; the plug-in and the library are looked up on the main thread, and a plug-in
    // gone by then answers 404. Any thread.
    static void handleHistoryRequest(const std::weak_ptr<PluginHistory> &plugin,
                                     const std::shared_ptr<AppRESTOperation> &operation);

    // Whether the history last answered was that of the record and named the asset reference, as its
    // file now or as one a change of it held: the page offers no other file of the record. Main thread.
    bool answeredAsset(const QString &uid, const QString &assetUrl) const;

private:
    std::unique_ptr<ZqDocumentHistory> m_history;
    QString m_answeredUid;          // main thread
    QSet<QString> m_answeredAssets; // main thread
};
