// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebEngineSetup.h"

#include "platform/web/WebPageContentScheme.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

#include <sys/statvfs.h>
#include <unistd.h>

#include <mutex>

void zqPrepareWebEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The engine shares its rendering contexts with the application's; only settable before the
        // application object exists.
        if (!QCoreApplication::instance())
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Containers often give /dev/shm only 64 MB, too little for the engine's shared memory: it then
        // takes the temporary folder instead.
        struct statvfs shm {
        };
        if (statvfs("/dev/shm", &shm) == 0
            && static_cast<unsigned long long>(shm.f_bavail) * shm.f_frsize < 512ULL * 1024 * 1024
            && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-dev-shm-usage");
        // Neither secure nor local: a page served from memory is as trusted as one from the network and
        // may not reach local files.
        QWebEngineUrlScheme scheme(WebPageContentScheme::schemeName);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::Flags());
        QWebEngineUrlScheme::registerScheme(scheme);
    });
}
