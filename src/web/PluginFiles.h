// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/VueWebContext.h"
#include "web/ZqPlugin.h"

#include <memory>

// Lends the web app three file operations: GET /file lets the user pick one file and answers its bytes
// and name, GET /import answers the bytes of a file the page names, POST /export lets the user choose where
// to save bytes the page sends. /import reads only a local file the user chose in a panel of this run (never
// the application's temporary folder, which holds plain copies of an encrypted library's files), and
// none larger than maxImportBytes, so a page cannot read the user's files behind their back. Every request is
// answered, a cancelled panel or a view without a window with "Fail" (404). Routes on the REST queue; panels
// on the main thread.
class PluginFiles : public ZqPlugin<VueWebContext>, public std::enable_shared_from_this<PluginFiles>
{
public:
    static constexpr qint64 maxImportBytes = 256LL * 1024 * 1024;

    explicit PluginFiles(VueWebContext *context);

    void setupPlugin() override;

    static void handleImportRequest(const std::shared_ptr<AppRESTOperation> &operation);
    void handleExportRequest(const std::shared_ptr<AppRESTOperation> &operation);
    void handleFileRequest(const std::shared_ptr<AppRESTOperation> &operation);

    // Whether /import may read the file: chosen by the user in a panel of this run.
    static bool mayImport(const QString &path);
    // Remembers a file the user chose in a panel for the rest of the run.
    static void grantChosenFile(const QString &path);
};
