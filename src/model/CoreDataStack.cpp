// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CoreDataStack.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "model/AppWorkspace.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/ModelFileError.h"
#include "platform/store/SqliteStore.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace
{

std::shared_ptr<ModelDescription> loadModel(const QString &bundle)
{
    const QString modelPath = QDir(bundle).filePath(u"model/model.json"_s);
    try {
        return ModelDescription::fromFile(modelPath);
    } catch (const ModelFileError &error) {
        const QString message =
            error.errorCase() == ModelFileError::Case::missing
                ? u"Error finding model in bundle"_s
                : u"Error loading model from bundle at "_s + QUrl::fromLocalFile(modelPath).toString();
        zqLogError(message);
        throw ZqThrowException(message);
    }
}

} // namespace

std::unique_ptr<ManagedObjectContext> zqSetupCoreDataStack(const QUrl &sqliteUrl,
                                                           const QString &bundle,
                                                           std::shared_ptr<AppWorkspace> workspace)
{
    const std::shared_ptr<ModelDescription> model = loadModel(bundle);
    // Computed keys are part of the model every context reads; they must be declared before it is shared.
    BaseSchema::declareComputedKeys(*model);
    zqEnsureFolderForFile(sqliteUrl);
    // The store opens or creates the file and migrates an older one; a file that cannot serve comes back
    // as CoreDataError(problemsWithStore), which the caller answers by rebuilding the cache.
    auto store = std::make_shared<SqliteStore>(sqliteUrl.toLocalFile(), model);

    // Every context of the store stands on the one root context, so a child's save reaches it directly:
    // there is nothing further to merge from. The root keeps the default (error) merge policy and gets
    // its undo manager from makeMainContext().
    std::unique_ptr<ManagedObjectContext> context = ManagedObjectContext::makeMainContext(std::move(store));
    zqSetWorkspace(*context, std::move(workspace));
    BaseSchema::installInsertDefaults(*context);
    return context;
}
