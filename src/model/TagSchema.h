#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "TagSchema"; the record stays owned by its context.
class TagSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "TagSchema";

    explicit TagSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;
};
