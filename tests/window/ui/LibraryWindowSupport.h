// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "LibraryFixture.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZqViewController.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

// Runs the event loop until the tree's builds and badge counts on the shared pool have ended: they hop
// to the main thread, and a test that ends before them would leave them waiting at the process's exit.
inline void drainWorkers()
{
    EXPECT_TRUE(QTest::qWaitFor([] { return zqWorkerPool()->activeThreadCount() == 0; }, 10000));
}

// A document list stand-in that counts how often its view appeared and whether it was retired.
class FakeDestination : public ZqViewController
{
public:
    explicit FakeDestination(bool table)
        : table(table)
    {
    }

    bool table = false;
    int appearances = 0;

protected:
    void setupViewVisible() override { ++appearances; }
};

// Registers fake document lists (both forms) and settings for the length of a test.
struct RegisteredDestinations {
    QList<FakeDestination *> made;
    // "list" or "table" for each retirement, in order; the retired controller is released right after.
    QStringList retired;

    explicit RegisteredDestinations(bool withSettings = true)
    {
        for (const auto destination : {DestinationViewManager::Destination::documentList,
                                       DestinationViewManager::Destination::documentTable}) {
            const bool table = destination == DestinationViewManager::Destination::documentTable;
            DestinationViewManager::registerDestination(
                destination,
                [this, table](const std::shared_ptr<ZRLibraryRecords> &) {
                    auto controller = std::make_unique<FakeDestination>(table);
                    made.append(controller.get());
                    return controller;
                },
                [this](ZqViewControllerBase *controller) {
                    made.removeAll(static_cast<FakeDestination *>(controller));
                    retired.append(static_cast<FakeDestination *>(controller)->table
                                       ? QStringLiteral("table")
                                       : QStringLiteral("list"));
                });
        }
        if (withSettings)
            DestinationViewManager::registerDestination(
                DestinationViewManager::Destination::settings,
                [](const std::shared_ptr<ZRLibraryRecords> &) {
                    auto controller = std::make_unique<ZqViewController>();
                    controller->setObjectName(QStringLiteral("settings"));
                    return controller;
                });
    }

    ~RegisteredDestinations()
    {
        for (const auto destination : {DestinationViewManager::Destination::documentList,
                                       DestinationViewManager::Destination::documentTable,
                                       DestinationViewManager::Destination::settings})
            DestinationViewManager::registerDestination(destination, {});
    }
};

// User defaults of a test's own.
struct TestSettings {
    QTemporaryDir folder;
    std::shared_ptr<ZRLibraryWindowsState> windows = std::make_shared<ZRLibraryWindowsState>(
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat));
    QSettings &settings = *windows->settings();
};

// A widget that answers named actions and records them.
class RecordingTarget : public QWidget, public ZRActionTarget
{
public:
    explicit RecordingTarget(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    ZRActionTable table;
    QStringList received;

    void answer(const QString &action)
    {
        table.add(action, [this, action](QObject *) { received.append(action); });
    }

    bool respondsToAction(const QString &action) const override { return table.contains(action); }

    void performAction(const QString &action, QObject *sender) override { table.perform(action, sender); }
};
