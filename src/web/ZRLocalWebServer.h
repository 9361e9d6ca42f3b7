// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/DocumentJsonWriter.h"

#include <QObject>

#include <memory>

class LocalWebServer;
class ZRLibraryRecords;
class ZRLocalWebServerPrivate;

// The local web server of the open library: started on the first zq_startWebServer (or start()) while a
// library is open, at most one per library, and stopped as soon as that library begins to close, before
// its context goes. A failed start is not retried for the same library. Main thread.
class ZRLocalWebServer : public QObject
{
    Q_OBJECT
public:
    explicit ZRLocalWebServer(QObject *parent = nullptr);
    ~ZRLocalWebServer() override;

    // Starts the library's server when it has none yet, and answers the link that names its documents'
    // files while it listens (none after a failed start).
    ZqAssetServerLink start(const std::shared_ptr<ZRLibraryRecords> &library);
    // The link to the files of the library's server while it listens; none otherwise. Starts nothing. It
    // holds the server's address and token, not the server: any thread may use it, also once it stops.
    ZqAssetServerLink link(const std::shared_ptr<ZRLibraryRecords> &library) const;
    // Stops the server and forgets it; bounded, see LocalWebServer::stop().
    void stop();

    // The server of the library it was started for, or null.
    LocalWebServer *server() const;

private:
    std::unique_ptr<ZRLocalWebServerPrivate> d;
};
