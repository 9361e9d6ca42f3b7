// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryFactory.h"
#include "app/ZROpenedLibrary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ZRLibraryWindowsState;

// Opens library folders as library documents of this application: each gets the sync manager of its
// folder, the interface services of the desktop and the resources folder of the installation.
class ZRDorvaneLibraryFactory : public QObject, public ZRLibraryFactory
{
    Q_OBJECT
public:
    // bundle: the resources folder holding "model/model.json"; windows: the settings and state that every
    // library window opened here shares, never null.
    ZRDorvaneLibraryFactory(QString bundle,
                            std::shared_ptr<ZRLibraryWindowsState> windows,
                            QObject *parent = nullptr);

    void open(const QUrl &url, bool display, Completion completion) override;

    // Fills the menu bar of every library window opened afterwards.
    void setWindowMenus(ZROpenedLibrary::MenuMaker makeMenus) { m_makeMenus = std::move(makeMenus); }

    // Opens a library folder as the application's library: the reopening that a library's full re-sync
    // asks for. Without one, that reopening has nothing to open with.
    void setLibraryOpener(std::function<void(const QUrl &)> openLibrary)
    {
        m_openLibrary = std::move(openLibrary);
    }

private:
    QString m_bundle;
    std::shared_ptr<ZRLibraryWindowsState> m_windows;
    ZROpenedLibrary::MenuMaker m_makeMenus;
    std::function<void(const QUrl &)> m_openLibrary;
};
