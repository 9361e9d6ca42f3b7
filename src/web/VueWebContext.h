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
class ZRDorvaneLibrary;

// What the standard plug-ins reach in the web view that owns them: its library, its REST routes, its
// bridge, the uids of changed records it collects, and the file panels of its window. The view controller
// of the web app implements it; tests give a fake. Main thread, except changedUids().
class VueWebContext : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A chosen file's path, or none when the user cancelled or the view has no window.
    using FileChoice = std::function<void(const std::optional<QString> &path)>;

    virtual std::shared_ptr<ZRDorvaneLibrary> webLibrary() const = 0;
    virtual AppRESTRouteTable &restRoutes() = 0;
    virtual WebViewBridge *webBridge() const = 0;
    // An open panel for one file of the MIME types (any file when empty); done runs on the main thread.
    virtual void chooseFileToOpen(const QStringList &mimeTypes, FileChoice done) = 0;
    // A save panel with the proposed name.
    virtual void chooseFileToSave(const QString &proposedName, FileChoice done) = 0;

    ZqChangedUids &changedUids() { return m_changedUids; }

private:
    ZqChangedUids m_changedUids;
};
