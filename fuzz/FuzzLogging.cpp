// SPDX-License-Identifier: AGPL-3.0-or-later
// The fuzz targets run without log handlers: a warning about a skipped line would otherwise be written to
// the log file millions of times.
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zqLog(); // the hub's first use registers the file logger; then every handler goes
    ZqLogHub &hub = ZqLogHub::shared();
    for (const std::shared_ptr<ZqLogHandler> &handler : *hub.handlers())
        hub.removeHandler(handler.get());
    return 0;
}
