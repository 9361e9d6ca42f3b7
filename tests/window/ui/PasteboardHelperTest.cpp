// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/PasteboardHelper.h"

#include "LibraryWindowSupport.h"
#include "foundation/ZqPasteboardTypes.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks which data formats PasteboardHelper accepts and how it passes dropped or pasted data on
// to a library. The formats run as a table of cases, each with a data object that holds one format
// only. The import is checked on an opened library whose RecordingImport notes its calls as
// strings and can be told to refuse.
struct TypeCase {
    const char *name;
    const char *format;
    bool supported;
};

class PasteboardHelperTypeTest : public testing::TestWithParam<TypeCase>
{
};

TEST_P(PasteboardHelperTypeTest, KnowsTheImportableFormats)
{
    const TypeCase &c = GetParam();
    QMimeData data;
    // The content is a single letter that is no valid PDF or image, so the answer can rest only on
    // the format's name.
    data.setData(QString::fromLatin1(c.format), "x");
    EXPECT_EQ(PasteboardHelper::containsSupportedType(data), c.supported);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         PasteboardHelperTypeTest,
                         testing::Values(TypeCase{"Pdf", "application/pdf", true},
                                         TypeCase{"Png", "image/png", true},
                                         TypeCase{"Jpeg", "image/jpeg", true},
                                         TypeCase{"Tiff", "image/tiff", true},
                                         TypeCase{"Files", "text/uri-list", true},
                                         TypeCase{"OwnDocuments", "com.larkmoor.dorvane.pasteboard.3", true},
                                         TypeCase{"Mail", "message/rfc822", true},
                                         TypeCase{"PlainText", "text/plain", false},
                                         TypeCase{"Html", "text/html", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PasteboardHelperTest, EmptyDataHasNoSupportedType)
{
    QMimeData data;
    EXPECT_FALSE(PasteboardHelper::containsSupportedType(data));
}

TEST(PasteboardHelperTest, HandsWhatIsDroppedToTheLibrarysImport)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    // The import belonging to the library just opened; the reference is valid as long as the
    // fixture.
    RecordingImport &import = *fixture.imports.back();

    QMimeData pdf;
    pdf.setData(u"application/pdf"_s, "%PDF-1.4");
    // Without a library the answer is false, and the next line makes sure no import was started.
    EXPECT_FALSE(PasteboardHelper::read(pdf, nullptr, std::nullopt));
    EXPECT_FALSE(import.calls.contains(u"importPasteboard new"_s));

    // No uid is recorded as a "new" import, while the uid D1 on the next line is passed through as
    // the target.
    EXPECT_TRUE(PasteboardHelper::read(pdf, library, std::nullopt));
    EXPECT_TRUE(PasteboardHelper::read(pdf, library, u"D1"_s));
    EXPECT_TRUE(import.calls.contains(u"importPasteboard new"_s));
    EXPECT_TRUE(import.calls.contains(u"importPasteboard D1"_s));

    // What the import does not take is answered as not taken.
    import.pasteboardTaken = false;
    QMimeData text;
    text.setText(u"x"_s);
    EXPECT_FALSE(PasteboardHelper::read(text, library, std::nullopt));
    // The library is closed before waiting, so that work started by closing is waited for as well.
    library->close();
    drainWorkers();
}
