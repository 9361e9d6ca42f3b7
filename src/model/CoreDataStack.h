// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class AppWorkspace;
class ManagedObjectContext;

// Builds a library's database stack over one SQLite file: the model description from the bundle, the
// store (created when missing, an older one migrated in place) and the main-queue context the library
// window and every main-thread caller use. `bundle` is the application's resources folder (the source
// tree's "resources" or the installed "share/dorvane-kestrum"); the model is its "model/model.json".
// The folder of `sqliteUrl` is created when missing. Main thread only: the context is bound to it.
//
// Throws ZqThrowException (logged) when the bundle has no model or the model cannot be read, the error
// of zqEnsureFolderForFile() when the folder cannot be made, and CoreDataError(problemsWithStore), not
// logged, for a store file that cannot serve; the caller then discards and rebuilds the cache. Nothing of
// a partial stack survives a failure.
std::unique_ptr<ManagedObjectContext> zqSetupCoreDataStack(const QUrl &sqliteUrl,
                                                           const QString &bundle,
                                                           std::shared_ptr<AppWorkspace> workspace);
