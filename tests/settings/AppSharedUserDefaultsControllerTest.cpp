// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/AppSharedUserDefaultsController.h"

#include "foundation/ZqUserDefaults.h"
#include "settings/ZqDefaults.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(AppSharedUserDefaultsControllerTest, EditsTheStandardDefaultsThatEveryReaderSees)
{
    AppSharedUserDefaultsController controller;
    EXPECT_EQ(&AppSharedUserDefaultsController::defaults(), &ZqUserDefaults::standard());

    const QString key = QString::fromLatin1(AppSharedUserDefaultsController::syncIgnoreWindowActive);
    EXPECT_FALSE(controller.value(key).isValid()); // no initial values of its own
    controller.setValue(key, true);

    const ZqDefaults defaults;
    EXPECT_TRUE(defaults.dorvaneSyncIgnoreWindowActive());
    // Readers that use the key straight from QSettings see it as well.
    EXPECT_TRUE(QSettings().value(key).toBool());
    controller.setValue(key, QVariant());
}

} // namespace
