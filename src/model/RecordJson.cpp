// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordJson.h"

#include "foundation/ZqJSONString.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/DocumentTypeSchema.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

namespace
{

// Compares the exact name only: an entity derived from Schema's entity does not match.
template <typename Schema> bool isKind(const QString &entity)
{
    return entity == QLatin1String(Schema::entityName);
}

} // namespace

// Tries the kinds one by one and lets the matching schema build the JSON; a new kind with its own
// toJsonRecord() needs a branch here, or it gets the BaseSchema form.
std::optional<ZqJsonValue> zqRecordJson(ManagedObject *object)
{
    if (!object)
        return std::nullopt;
    const QString &entity = object->entity().name();
    if (isKind<DocumentSchema>(entity))
        return DocumentSchema(object).toJsonRecord();
    if (isKind<CategorySchema>(entity))
        return CategorySchema(object).toJsonRecord();
    if (isKind<ContactSchema>(entity))
        return ContactSchema(object).toJsonRecord();
    if (isKind<TagSchema>(entity))
        return TagSchema(object).toJsonRecord();
    if (isKind<DocumentTypeSchema>(entity))
        return DocumentTypeSchema(object).toJsonRecord();
    if (isKind<SettingsSchema>(entity))
        return SettingsSchema(object).toJsonRecord();
    if (isKind<LocalSchema>(entity))
        return LocalSchema(object).toJsonRecord();
    return BaseSchema(object).toJsonRecord();
}

bool zqAppendRecordJson(QByteArray &out, ManagedObject *object, bool stripNil)
{
    if (object && isKind<DocumentSchema>(object->entity().name())) {
        // The members go straight into `out`, so its old length is the way back: with 10 bytes
        // before the call, a failure cuts `out` to those 10 again and the caller's earlier content
        // stays.
        const qsizetype before = out.size();
        ZqJsonWrittenMembers members(out, stripNil);
        if (!DocumentSchema(object).addJsonRecordMembers(members)) {
            out.truncate(before);
            return false;
        }
        // Reached only on success; a failed record is cut off unfinished.
        members.finish();
        return true;
    }
    // A null object also comes this way and yields no JSON, hence false with `out` untouched.
    const std::optional<ZqJsonValue> json = zqRecordJson(object);
    if (!json)
        return false;
    zqAppendJSON(out, *json, stripNil);
    return true;
}
