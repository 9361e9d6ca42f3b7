// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/AppRESTOperation.h"
#include "web/ZqChangedUids.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class WebViewBridge;
class ZRLibraryRecords;

// What the standard plug-ins reach in the web view that owns them: its library, its REST routes, its
// bridge and the uids of changed records it collects. The view controller of the web app implements it;
// tests give a fake. Main thread, except changedUids().
class VueWebContext : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::shared_ptr<ZRLibraryRecords> webLibrary() const = 0;
    virtual AppRESTRouteTable &restRoutes() = 0;
    virtual WebViewBridge *webBridge() const = 0;

    ZqChangedUids &changedUids() { return m_changedUids; }

private:
    ZqChangedUids m_changedUids;
};
