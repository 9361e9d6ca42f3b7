// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqTypeIdentifiers.h"

#include <gtest/gtest.h>

// Pins the exact identifier strings that ZqTypeIdentifiers returns, since a changed string would
// no longer match data labelled with the old one. Accessors for types that may be unknown return
// an optional, empty here, while the two mail accessors still yield a shared identifier.
TEST(ZqTypeIdentifiersTest, DeclaredTypesAndTheFallbacksOfLookedUpOnes)
{
    EXPECT_EQ(ZqTypeIdentifiers::library(), QStringLiteral("de.quellard.dorvane.library"));
    EXPECT_EQ(ZqTypeIdentifiers::folder(), QStringLiteral("de.quellard.dorvane.folder"));
    EXPECT_EQ(ZqTypeIdentifiers::importPackage(), QStringLiteral("de.quellard.dorvane.import-package"));
    EXPECT_EQ(ZqTypeIdentifiers::importJson(), QStringLiteral("de.quellard.dorvane.import-json"));
    // Declared by other applications, which this system does not know.
    EXPECT_FALSE(ZqTypeIdentifiers::legacyLibrary().has_value());
    EXPECT_FALSE(ZqTypeIdentifiers::legacyImport().has_value());
    EXPECT_EQ(ZqTypeIdentifiers::mailMessageFile(), QStringLiteral("public.email-message"));
    EXPECT_EQ(ZqTypeIdentifiers::mailMessage(), QStringLiteral("public.email-message"));
    EXPECT_EQ(ZqTypeIdentifiers::lookUp(QStringLiteral("de.quellard.dorvane.folder")),
              ZqTypeIdentifiers::folder());
    // A MIME type name is not accepted in place of a type identifier: the lookup gives no value.
    EXPECT_FALSE(ZqTypeIdentifiers::lookUp(QStringLiteral("message/rfc822")).has_value());
}
