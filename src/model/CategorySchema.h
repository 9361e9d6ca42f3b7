// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "CategorySchema"; the record stays owned by its context.
class CategorySchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "CategorySchema";

    explicit CategorySchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    // Deletion cascade
    // As for contacts: flags, cached title, and `category` cleared on the documents naming it.
    void setZqIsDeleted(bool deleted) override;
};
