// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRScriptArguments.h"
#include "foundation/ZqJsonValue.h"
#include "model/DocumentJsonWriter.h"
#include "platform/store/FetchRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ManagedObject;
class ModelDescription;
class ZRDorvaneLibrary;

// The scripting export: records of the open library as JSON or an XML property list, wrapped in an
// envelope {"type", "items"}. The arguments, by name: "" the entity (DocumentSchema, CategorySchema,
// ContactSchema or TagSchema; DocumentSchema when absent); for documents only "paid", "confirmed" and
// "mark" (true filters, false does not), "dateType" (a date attribute of the document, "date" when
// absent), "from" and "to" (inclusive bounds, a date-time or an ISO date text: a day from its first to
// its last moment); "format" ("json" or "plist"); "file" (an absolute path the text is also written to,
// readable by the owner only, its links without the server's token).
// An argument of another type or value, or of another name, is refused with an error text. The records
// are read and written on a worker, in a private context of the library's database access, so that a
// large library keeps the windows answering; a library that closes meanwhile ends the export with an
// error. Made and started on the main thread.
class ZRExportCommand
{
public:
    using Done = std::function<void(const ZRScriptResult &result)>;

    struct Services {
        // The open library; the registered one when none is given.
        std::function<std::shared_ptr<ZRDorvaneLibrary>()> library;
        // The link to the files of the library's local web server while it listens, which the command
        // asks for with zq_startWebServer first; none otherwise.
        std::function<ZqAssetServerLink(const std::shared_ptr<ZRDorvaneLibrary> &)> serverLink;
        // Runs on the worker once the records are fetched, before the first is read (tests hold the
        // export there).
        std::function<void()> recordsFetched;
    };

    explicit ZRExportCommand(Services services);

    // Checks the arguments and exports on a worker; done runs on the main thread exactly once, whatever
    // happens, also when the library closes before the export has ended. sender names the caller in
    // log lines ("pid 42 uid 1000").
    void start(const QVariantMap &arguments, const QString &sender, Done done) const;

    // The fetch of the arguments' records; an error text for an argument that does not fit.
    static std::variant<FetchRequest, QString> buildFetchRequest(const QVariantMap &arguments,
                                                                 const ModelDescription &model);
    // {"type", "items"} of the fetched records, in the fetch's order. beforeEach runs before each record
    // is read; what it throws ends the payload.
    static ZqJsonValue::Object exportPayload(const QString &entityName,
                                             const QList<ManagedObject *> &records,
                                             const ZqDocumentJsonLinks &links,
                                             const std::function<void()> &beforeEach = {});
    // Pretty JSON, or an XML property list (null members left out: a property list has no null); none
    // when the value has no such form.
    static std::optional<QByteArray> serializeExport(const ZqJsonValue::Object &payload, bool propertyList);

private:
    Services m_services;
};
