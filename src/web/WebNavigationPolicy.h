// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

// Where a web view of the web app may go. The main frame loads only the web app's own origin
// (app-http://localhost:8080), and in a debug build with the "Debug" default the development server at
// http://localhost:8080; web and mail links open in the user's applications; files, inline data, scripts
// as addresses, other hosts or ports of the own scheme, other pages on localhost and every other scheme are
// refused. Frames inside a page follow the same rule but never open anything outside. Pure; any thread.
class WebNavigationPolicy
{
public:
    enum class Decision { allow, openOutside, refuse };

    static constexpr const char *contentScheme = "app-http";

    // Whether the development server may serve the web app: only in a debug build, with the "Debug"
    // default on; a release build never counts another local program's page as its own.
    static bool allowsDevelopmentServer(bool debugDefault);

    // allowsDevelopmentServer: the "Debug" default is on and the web app is asked from localhost (it
    // counts in a debug build only).
    static Decision decide(const QUrl &url, bool isMainFrame, bool allowsDevelopmentServer);

    // True for a page of the web app itself: the content scheme, or the development server when allowed.
    static bool isOwnOrigin(const QUrl &url, bool allowsDevelopmentServer);
};
