// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AllRecordsParts.h"

#include "foundation/ZqLogger.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AllRecordsStream.h"
#include "web/AppRESTOperation.h"
#include "web/WebRecordJson.h"

#include <array>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// The first characters at which parts 1 to 3 begin: a quarter of the uid alphabet each.
constexpr std::array<char16_t, allRecordsPartCount - 1> partStarts{u'8', u'g', u'r'};

// The fetch and the writing both run inside the snapshot's performAndWait, since the fetched
// objects belong to that context. A `return` in the block ends only the block; finishing the part
// in the stream is left to readPart.
void readPartInItsContext(AllRecordsPart &part,
                          size_t index,
                          AllRecordsStream &stream,
                          const PluginBridge::RecordFetch &fetch,
                          const AppRESTOperation &operation)
{
    part.snapshot->performAndWait([&] {
        const std::optional<QList<ManagedObject *>> records = fetch(*part.snapshot, part.predicate);
        // No value means that the fetch failed; an empty list is a valid part without records.
        if (!records) {
            part.failed = true;
            return;
        }
        WebRecordArrayWriter writer;
        for (ManagedObject *record : *records) {
            // Cancelling drops what the writer still holds and does not set `failed`, so an unset
            // flag alone does not prove that the part is complete.
            if (operation.isCancelled())
                return;
            writer.append(record);
            // Tested after a whole record, so a piece can pass the limit by part of one record but
            // never splits a record.
            if (writer.size() >= allRecordsHandOnBytes)
                stream.put(index, writer.takeElements());
        }
        stream.put(index, writer.takeElements());
    });
}

// Nothing derived from std::exception may leave this function: on a worker thread it would end the
// process.
void readPart(std::vector<AllRecordsPart> &parts,
              size_t index,
              AllRecordsStream &stream,
              const PluginBridge::RecordFetch &fetch,
              const AppRESTOperation &operation)
{
    AllRecordsPart &part = parts[index];
    try {
        readPartInItsContext(part, index, stream, fetch, operation);
    } catch (const std::exception &error) {
        zqLogWarning(u"#web a part of the records could not be read: "_s + QString::fromUtf8(error.what()));
        part.failed = true;
    }
    // Also reached after a failure or a cancel. Without it the stream would stay at this part and
    // the elements of later parts would wait forever.
    stream.finishPart(index);
}

} // namespace

// Each part includes its lower bound and excludes its upper one: part 0 is below "8", part 1 from
// "8" to below "g", part 2 from "g" to below "r", part 3 from "r" on. The uid "8" is thus in part
// 1 alone.
Predicate allRecordsPartPredicate(size_t index)
{
    QList<Predicate> conditions;
    if (index > 0)
        conditions.append(Predicate::comparison(u"uid"_s,
                                                PredicateOperator::greaterThanOrEqualTo,
                                                StoreValue(QString(QChar(partStarts[index - 1])))));
    if (index < partStarts.size())
        conditions.append(Predicate::comparison(u"uid"_s,
                                                PredicateOperator::lessThan,
                                                StoreValue(QString(QChar(partStarts[index])))));
    conditions.append(zqPredicateNotDeleted());
    return Predicate::andPredicate(conditions);
}

void readAllRecordsParts(std::vector<AllRecordsPart> &parts,
                         AllRecordsStream &stream,
                         const PluginBridge::RecordFetch &fetch,
                         const AppRESTOperation &operation)
{
    // Destroying a jthread joins it, so the function returns only after the workers end, and the
    // references they hold stay valid until then.
    std::vector<std::jthread> workers;
    workers.reserve(parts.size());
    for (size_t index = 1; index < parts.size(); ++index) {
        try {
            // `index` is copied because the loop changes it while the worker runs.
            workers.emplace_back([&parts, index, &stream, &fetch, &operation] {
                readPart(parts, index, stream, fetch, operation);
            });
        } catch (const std::system_error &error) {
            // No thread to be had: the part is read here.
            zqLogWarning(u"#web a part of the records is read without a thread of its own: "_s
                         + QString::fromUtf8(error.what()));
            readPart(parts, index, stream, fetch, operation);
        }
    }
    // Read last so that the workers are already running beside it; its elements are first in turn
    // and go straight out.
    if (!parts.empty())
        readPart(parts, 0, stream, fetch, operation);
}
