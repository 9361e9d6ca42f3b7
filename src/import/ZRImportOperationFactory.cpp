// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportOperationFactory.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "import/ZRImportOperation.h"
#include "library/ZRLibraryRecords.h"

using namespace Qt::StringLiterals;

namespace
{

// Supplies the functions through which other code gets import operations without knowing their
// class. Each one locks the weak library through makeOperation(), sets the inputs on the new
// operation and returns it unqueued. A missing library or a refusing constructor ends in a log
// line and a null pointer, so every caller has to test the result.
std::shared_ptr<ZRImportOperation> makeOperation(const std::weak_ptr<ZRLibraryRecords> &weakLibrary,
                                                 const QString &failure)
{
    const std::shared_ptr<ZRLibraryRecords> library = weakLibrary.lock();
    if (!library) {
        zqLogWarning(u"No library set for import"_s);
        return nullptr;
    }
    try {
        // Only ZqThrowException is turned into null; any other exception passes on to the caller.
        return std::make_shared<ZRImportOperation>(library);
    } catch (const ZqThrowException &) {
        zqLogWarning(failure);
        return nullptr;
    }
}

// The operation that imports the file or folder at url.
std::shared_ptr<ZRImportOperation> operationForUrl(const std::weak_ptr<ZRLibraryRecords> &weakLibrary,
                                                   const QUrl &url,
                                                   const std::shared_ptr<ZRImportSession> &session)
{
    auto operation =
        makeOperation(weakLibrary, u"Failed to create import operation for URL "_s + url.toString());
    if (!operation)
        return nullptr;
    // The inputs go in here, before the caller can queue the operation, as they must not change
    // afterwards.
    operation->setImportSession(session);
    operation->setUrl(url);
    return operation;
}

} // namespace

// The functions capture a weak pointer, so a maker that is kept for long does not keep the library
// alive; each call finds out anew whether it still exists.
ZRImportOperationMaker zqImportOperationMaker(const std::shared_ptr<ZRLibraryRecords> &library)
{
    const std::weak_ptr<ZRLibraryRecords> weakLibrary = library;
    ZRImportOperationMaker maker;
    maker.forUrl = [weakLibrary](const QUrl &url, const std::shared_ptr<ZRImportSession> &session)
        -> std::shared_ptr<ZqOperation> { return operationForUrl(weakLibrary, url, session); };
    maker.forData =
        [weakLibrary](const QByteArray &data,
                      const QString &typeIdentifier,
                      const std::shared_ptr<ZRImportSession> &session) -> std::shared_ptr<ZqOperation> {
        // Refused before an operation is made, because prepareDataFromImportData() skips empty
        // bytes and the run would have nothing to import.
        if (data.isEmpty()) {
            zqLogWarning(u"No data to import"_s);
            return nullptr;
        }
        auto operation = makeOperation(weakLibrary, u"Failed to create import operation"_s);
        if (!operation)
            return nullptr;
        operation->setImportSession(session);
        operation->setImportData(data);
        // Needed along with the bytes: without a type the run ignores them.
        operation->setImportUTI(typeIdentifier);
        return operation;
    };
    maker.forSharedItem =
        [weakLibrary](const QUrl &url,
                      const std::shared_ptr<ZRImportSession> &session,
                      const std::optional<QString> &sourceURLString,
                      const std::optional<QString> &suggestedTitle) -> std::shared_ptr<ZqOperation> {
        std::shared_ptr<ZRImportOperation> operation = operationForUrl(weakLibrary, url, session);
        // Both values are passed on as they come; an absent one leaves that input unset.
        if (operation) {
            operation->setSourceURLString(sourceURLString);
            operation->setSuggestedTitle(suggestedTitle);
        }
        return operation;
    };
    maker.forUrlIntoDocument =
        [weakLibrary](const QUrl &url,
                      const std::shared_ptr<ZRImportSession> &session,
                      const QString &existingObjectUID) -> std::shared_ptr<ZqOperation> {
        // Built like a plain address import; the uid alone makes the run fill that document, and
        // it fails with objectNotFound if no such record exists.
        std::shared_ptr<ZRImportOperation> operation = operationForUrl(weakLibrary, url, session);
        if (operation)
            operation->setObjectUID(existingObjectUID);
        return operation;
    };
    return maker;
}
