// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImportedDocumentRate.h"

#include "foundation/ZqOperationQueue.h"
#include "library/ZRLibraryRecords.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "rates/ZRExchangeRate.h"

void zrFetchRateOfImportedDocument(const std::weak_ptr<ZRLibraryRecords> &library, const QString &uid)
{
    ZqOperationQueue::mainQueue().addOperation([library, uid] {
        const std::shared_ptr<ZRLibraryRecords> records = library.lock();
        ZRExchangeRate *rates = ZRExchangeRate::shared();
        if (!rates || !records)
            return;
        // The main context only while the library is ready: not once its closing has begun.
        if (ManagedObjectContext *moc = records->safeMOC())
            if (std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc, uid))
                rates->asyncUpdateExchangeRateForDocument(*document);
    });
}
