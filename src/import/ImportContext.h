// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The working state of one import run that its steps hand on to each other.
struct ImportContext {
    // The item is a remote address, not a local file: its content is read in the content step.
    bool isRemoteURL = false;
    // Cleared for an import into an existing document, whose values stay.
    bool needsValuesFromFeatures = true;
    // The titles of the tags a new document gets.
    std::optional<QStringList> tagNames;
    // The notes a new document gets when its session has none.
    std::optional<QString> notes;
    // What the feature script found.
    std::optional<QVariantMap> features;
};
