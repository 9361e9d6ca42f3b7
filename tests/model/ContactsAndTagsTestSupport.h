// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "ModelTestSupport.h"
#include "model/AppWorkspace.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QString>

#include <memory>
#include <optional>

// A second library store without a workspace: a stack in which titles cannot be resolved and nothing
// watches the records.
using BareStack = ModelStack;

// A model fixture whose main context carries a workspace (so the tag cache and the cache invalidation
// are in place, as in a library), with makers for the records the contact, category and tag tests use.
struct ContactsAndTagsFixture : ModelFixture {
    std::shared_ptr<AppWorkspace> workspace = std::make_shared<AppWorkspace>();

    // As a library opens: the workspace, then the settings records, saved.
    ContactsAndTagsFixture()
    {
        zqSetWorkspace(*main, workspace);
        zqEnsureSettingsRecords(*main);
    }

    template <typename Schema> Schema record(const QString &title, ManagedObjectContext *context = nullptr)
    {
        ManagedObjectContext &target = context ? *context : *main;
        Schema made(target.insertObject(QString::fromLatin1(Schema::entityName)));
        made.setTitle(title);
        return made;
    }

    DocumentSchema document(const QString &contact = {},
                            const QString &category = {},
                            const QString &metaData = {})
    {
        DocumentSchema made = insert<DocumentSchema>();
        made.setContact(contact);
        made.setCategory(category);
        made.setMetaData(metaData);
        return made;
    }

    // The shared settings record with the revision-safety mode and classification flag given.
    void setSharedSettings(qint16 revisionSafetyMode, bool classification = true)
    {
        SettingsSchema settings = SettingsSchema::zqSingleton(*main);
        settings.setSRevisionSafetyMode(revisionSafetyMode);
        settings.setSFeatureClassification(classification);
    }

    void save()
    {
        QString error;
        ASSERT_TRUE(main->save(&error)) << error.toStdString();
    }
};
