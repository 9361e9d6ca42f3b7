// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebAppSetup.h"

#include "platform/web/WebEngineSetup.h"
#include "web/WebNavigationPolicy.h"
#include "web/ui/WebRestSchemeHandler.h"

#include <QByteArrayList>
#include <QWebEngineUrlScheme>

#include <mutex>

void zqPrepareWebApp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A debugging port would let any local program drive the web app and read the library through it.
        qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
        QByteArrayList flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
        flags.removeIf([](const QByteArray &flag) { return flag.startsWith("--remote-debugging"); });
        if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' '));
        QWebEngineUrlScheme scheme(WebNavigationPolicy::contentScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
        scheme.setDefaultPort(8080);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        // The web app's pages read the answers' bodies from it: secure as they are, and open to their origin
        // (the scheme handler serves no other).
        QWebEngineUrlScheme rest(WebRestSchemeHandler::schemeName);
        rest.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        rest.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(rest);
        zqPrepareWebEngine();
    });
}
