// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "LibraryFixture.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "settings/ui/LibrarySettingsRecords.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

// A ready fixture library with its settings records, and a count of the main context's saves.
struct SettingsLibrary {
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    LibrarySettingsRecords records{library};
    QSignalSpy saves{library->moc().get(), &ManagedObjectContext::didSave};

    SettingsSchema shared() { return *library->settingsShare(); }

    LocalSchema local() { return *library->settingsLocal(); }

    ~SettingsLibrary() { library->close(); }
};

// Picks the entry of the value in the pop-up, as a user does.
inline void choose(QComboBox *popup, int value)
{
    const int index = popup->findData(value);
    ASSERT_GE(index, 0);
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
}
