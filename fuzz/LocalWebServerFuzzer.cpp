// SPDX-License-Identifier: AGPL-3.0-or-later
// Random bytes as a request to the local web server over a real loopback connection: every input must be
// answered or dropped, never crash or hang the server, and only a plain uid may ever reach a lookup.
#include "web/LocalWebServer.h"
#include "web/RawHttp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

LocalWebServer &server()
{
    static const std::unique_ptr<LocalWebServer> running = [] {
        auto made = std::make_unique<LocalWebServer>([](const QString &uid, bool) -> LocalWebServer::Lookup {
            for (const QChar c : uid) {
                if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
                    std::abort();
            }
            return LocalWebServer::Asset{"bytes", QStringLiteral("application/pdf")};
        });
        if (!made->start())
            std::abort();
        return made;
    }();
    return *running;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LocalWebServer &running = server();
    zqRawHttpExchange(running.port(), std::string(reinterpret_cast<const char *>(data), size), true);
    return 0;
}
