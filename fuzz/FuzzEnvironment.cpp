// SPDX-License-Identifier: AGPL-3.0-or-later
// Every fuzz target runs in a private temporary home, so that status files, settings and the log never
// reach the user's own data folders, and without log handlers: a warning about a skipped line would
// otherwise be written to the log file millions of times.
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Removed when the fuzzer exits normally; a crash leaves it for the post-mortem.
QTemporaryDir &privateHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dk-fuzz-home-XXXXXX"));
    return home;
}

bool moveHome()
{
    QTemporaryDir &home = privateHome();
    if (!home.isValid())
        return false;
    const QByteArray root = QFile::encodeName(home.path());
    // Qt's standard locations follow these on every call; the defaults below HOME do too.
    const char *const variables[][2] = {{"HOME", ""},
                                        {"XDG_CONFIG_HOME", "/.config"},
                                        {"XDG_DATA_HOME", "/.local/share"},
                                        {"XDG_STATE_HOME", "/.local/state"},
                                        {"XDG_CACHE_HOME", "/.cache"},
                                        {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &variable : variables) {
        const QByteArray path = root + variable[1];
        if (!QDir().mkpath(QFile::decodeName(path)) || setenv(variable[0], path.constData(), 1) != 0)
            return false;
    }
    return QFile::setPermissions(QFile::decodeName(root + "/runtime"),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!moveHome()) {
        std::fprintf(stderr, "fuzz: no private home could be made; refusing to run in the user's own\n");
        std::exit(1);
    }
    zqLog(); // the hub's first use registers the file logger; then every handler goes
    ZqLogHub &hub = ZqLogHub::shared();
    for (const std::shared_ptr<ZqLogHandler> &handler : *hub.handlers())
        hub.removeHandler(handler.get());
    return 0;
}
