// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZROpenedItems.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Checks how a mixed list of opened items is sorted into library URLs, document URLs and a display
// flag. The fixture lays out real files and directories in a temporary folder, because the
// expected results differ between a file, a directory and a name that does not exist. Tests name
// the entries relative to that folder, pass them to classifyOpenedItems and compare the outcome
// with file URLs built from the same names.
class ZROpenedItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // folder that was never made.
        ASSERT_TRUE(temporary.isValid());
        QDir().mkpath(path("First.dorvane-kestrum"));
        QDir().mkpath(path("Second.dorvane-kestrum"));
        QDir().mkpath(path("shared.dorvane-package/Files"));
        // A directory with the same name prefix as the file DorvaneMove-b.pdf below: the table
        // expects the display flag for the directory and none for the file.
        QDir().mkpath(path("DorvaneMove-folder"));
        writeTestFile(path("a.pdf"), "%PDF-1.4");
        writeTestFile(path("records.dorvane-import"), "[]");
        writeTestFile(path("DorvaneMove-b.pdf"), "%PDF-1.4");
    }

    QString path(const char *name) const { return temporary.filePath(QString::fromUtf8(name)); }

    QUrl url(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    QTemporaryDir temporary;
};

TEST_F(ZROpenedItemsTest, SortsLibrariesDocumentsAndTheDisplayFlag)
{
    // The last three rows differ in the flag alone. A prefixed file that exists gives false, while
    // a prefixed directory next to a missing prefixed file gives true, and so does a missing plain
    // file.
    const struct {
        std::vector<const char *> items;
        std::vector<const char *> libraries;
        std::vector<const char *> documents;
        bool display;
    } cases[] = {
        {{"First.dorvane-kestrum", "a.pdf", "Second.dorvane-kestrum"},
         {"First.dorvane-kestrum", "Second.dorvane-kestrum"},
         {"a.pdf"},
         true},
        {{"a.pdf", "shared.dorvane-package"}, {}, {"a.pdf", "shared.dorvane-package"}, false},
        {{"records.dorvane-import"}, {}, {"records.dorvane-import"}, false},
        {{"DorvaneMove-b.pdf"}, {}, {"DorvaneMove-b.pdf"}, false},
        {{"DorvaneMove-folder", "DorvaneMove-missing.pdf"},
         {},
         {"DorvaneMove-folder", "DorvaneMove-missing.pdf"},
         true},
        {{"missing.pdf"}, {}, {"missing.pdf"}, true},
    };

    for (const auto &testCase : cases) {
        QVariantList items;
        // Items go in as path strings but are expected back as file URLs, so the comparison covers
        // the conversion and the order too.
        for (const char *item : testCase.items)
            items.append(path(item));
        const ZROpenedItems sorted = classifyOpenedItems(items);
        QList<QUrl> libraries;
        for (const char *name : testCase.libraries)
            libraries.append(url(name));
        QList<QUrl> documents;
        for (const char *name : testCase.documents)
            documents.append(url(name));
        EXPECT_EQ(sorted.libraries, libraries) << testCase.items.front();
        EXPECT_EQ(sorted.documents, documents) << testCase.items.front();
        EXPECT_EQ(sorted.display, testCase.display) << testCase.items.front();
    }
}

TEST_F(ZROpenedItemsTest, TheLastLibraryIsTheOneToOpen)
{
    const ZROpenedItems sorted =
        classifyOpenedItems({path("First.dorvane-kestrum"), path("Second.dorvane-kestrum")});
    ASSERT_FALSE(sorted.libraries.isEmpty());
    EXPECT_EQ(sorted.libraries.last(), url("Second.dorvane-kestrum"));
}

TEST_F(ZROpenedItemsTest, OnlyPathsAndFileUrlsAreItems)
{
    // The web address, the null string and the number are dropped. The same file given as a URL
    // and as a path stays in twice, so duplicates are not merged.
    const ZROpenedItems sorted = classifyOpenedItems(
        {QUrl(QStringLiteral("https://example.com/a.pdf")), QString(), 42, url("a.pdf"), path("a.pdf")});
    EXPECT_EQ(sorted.documents, (QList<QUrl>{url("a.pdf"), url("a.pdf")}));
}

} // namespace
