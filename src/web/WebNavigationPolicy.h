// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

// Where a web view of the web app may go. The main frame loads only the application's own scheme, and
// with the "Debug" default the development server on localhost; web and mail links open in the user's
// applications; files, inline data, scripts as addresses and every other scheme are refused. Frames inside
// a page follow the same rule but never open anything outside. Pure; any thread.
class WebNavigationPolicy
{
public:
    enum class Decision { allow, openOutside, refuse };

    static constexpr const char *contentScheme = "app-http";

    // allowsDevelopmentServer: the "Debug" default is on and the web app is asked from localhost.
    static Decision decide(const QUrl &url, bool isMainFrame, bool allowsDevelopmentServer);

    // True for a page of the web app itself: the content scheme, or the development server when allowed.
    static bool isOwnOrigin(const QUrl &url, bool allowsDevelopmentServer);
};
