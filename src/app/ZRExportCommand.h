// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRScriptArguments.h"
#include "foundation/ZqJsonValue.h"
#include "import/DocumentJsonWriter.h"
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
// An argument of another type or value, or of another name, is refused with an error text. Main thread.
class ZRExportCommand
{
public:
    struct Services {
        // The open library; the registered one when none is given.
        std::function<std::shared_ptr<ZRDorvaneLibrary>()> library;
        // The link to the files of the library's local web server while it listens, which the command
        // asks for with zq_startWebServer first; none otherwise.
        std::function<ZqAssetServerLink(const std::shared_ptr<ZRDorvaneLibrary> &)> serverLink;
    };

    explicit ZRExportCommand(Services services);

    // sender names the caller in log lines ("pid 42 uid 1000").
    ZRScriptResult perform(const QVariantMap &arguments, const QString &sender) const;

    // The fetch of the arguments' records; an error text for an argument that does not fit.
    static std::variant<FetchRequest, QString> buildFetchRequest(const QVariantMap &arguments,
                                                                 const ModelDescription &model);
    // {"type", "items"} of the fetched records, in the fetch's order.
    static ZqJsonValue::Object exportPayload(const QString &entityName,
                                             const QList<ManagedObject *> &records,
                                             const ZqAssetServerLink &serverLink);
    // Pretty JSON, or an XML property list (null members left out: a property list has no null); none
    // when the value has no such form.
    static std::optional<QByteArray> serializeExport(const ZqJsonValue::Object &payload, bool propertyList);

private:
    Services m_services;
};
