// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZRLibraryRecords.h"
#include "web/VueWebContext.h"

// The plug-ins' context as a test sets it up: a library of its own choosing, a route table and an optional
// bridge. Main thread.
class FakeVueWebContext : public VueWebContext
{
public:
    std::shared_ptr<ZRLibraryRecords> library;
    AppRESTRouteTable routes;
    WebViewBridge *bridge = nullptr;

    std::shared_ptr<ZRLibraryRecords> webLibrary() const override { return library; }

    AppRESTRouteTable &restRoutes() override { return routes; }

    WebViewBridge *webBridge() const override { return bridge; }
};
