// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryController.h"

#include <QList>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>

class ZRLibraryFactory;
class ZqUserDefaults;

// One request to open a library, carried from its acceptance through closing the open libraries to the
// factory's report.
struct DocumentOpenContext {
    QUrl url;
    bool displayDocument = true;
    ZRLibraryController::Completion completionHandler;
};

class ZRLibraryControllerPrivate
{
public:
    ZRLibraryControllerPrivate(std::shared_ptr<ZRLibraryFactory> factory, ZqUserDefaults &defaults)
        : factory(std::move(factory))
        , defaults(defaults)
    {
    }

    std::shared_ptr<ZRLibraryFactory> factory;
    ZqUserDefaults &defaults;
    QList<std::shared_ptr<ZRLibraryDocument>> documents;
    // The open under way (from acceptance until the factory reports) and the ones waiting behind it.
    std::optional<DocumentOpenContext> running;
    std::deque<DocumentOpenContext> waiting;
    ZRLibraryController::ErrorPresenter presenter;
};
