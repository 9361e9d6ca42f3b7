// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebEngineSetup.h"

#include "platform/web/WebPageContentScheme.h"

#include <QWebEngineUrlScheme>

#include <unistd.h>

#include <mutex>

void zqPrepareWebEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Neither secure nor local: a page served from memory is as trusted as one from the network and
        // may not reach local files.
        QWebEngineUrlScheme scheme(WebPageContentScheme::schemeName);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::Flags());
        QWebEngineUrlScheme::registerScheme(scheme);
    });
}
