// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryFactory.h"
#include "app/ZROpenedLibrary.h"

#include <QObject>
#include <QString>

// Opens library folders as library documents of this application: each gets the sync manager of its
// folder, the interface services of the desktop and the resources folder of the installation.
class ZRDorvaneLibraryFactory : public QObject, public ZRLibraryFactory
{
    Q_OBJECT
public:
    // bundle: the resources folder holding "model/model.json".
    explicit ZRDorvaneLibraryFactory(QString bundle, QObject *parent = nullptr);

    void open(const QUrl &url, bool display, Completion completion) override;

    // Fills the menu bar of every library window opened afterwards.
    void setWindowMenus(ZROpenedLibrary::MenuMaker makeMenus) { m_makeMenus = std::move(makeMenus); }

private:
    QString m_bundle;
    ZROpenedLibrary::MenuMaker m_makeMenus;
};
