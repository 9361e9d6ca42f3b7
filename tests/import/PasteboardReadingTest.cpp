// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/PasteboardReading.h"

#include "foundation/ZqPasteboardTypes.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The uid passed to the reader as the library doing the paste. An envelope carrying the same uid
// counts as the library's own.
const QString thisLibrary = u"LIBRARY-HERE"_s;

// One row of the table: fill puts the formats on an empty pasteboard, and the other fields are the
// arguments and the expected reading. took and records are separate on purpose: a format can be
// recognised and taken while it yields no records. selectRecent is false for envelopes and for a
// paste into an existing document, and true in the other rows, even where nothing is taken.
struct ReadingCase {
    const char *name;
    std::function<void(QMimeData &)> fill;
    bool intoExistingDocument;
    PasteboardReading::Source source;
    bool took;
    bool selectRecent;
    int records;
};

// Builds an envelope with two items, the second without a title, so a reading that accepts it
// gives 2 records. The uid is inserted without escaping and must hold no quotes or backslashes.
QByteArray envelope(const QString &libraryUid)
{
    return (uR"({"apiVersion":"1.0","type":"dorvane","id":")"_s + libraryUid
            + uR"(","items":[{"id":"d1","title":"a"},{"id":"d2"}]})"_s)
        .toUtf8();
}

} // namespace

// Most rows offer one format and fix how it is read; the rows that offer several fix which one
// wins. An envelope goes before PDF data, PDF data before a file URL, and image data before a link
// and its text.
TEST(PasteboardReadingTest, ReadsInItsOrder)
{
    const ReadingCase cases[] = {
        {"OwnEnvelopeOfThisLibraryGivesNothing",
         [](QMimeData &d) { d.setData(zqPasteboardType3, envelope(thisLibrary)); },
         false,
         PasteboardReading::Source::envelope,
         true,
         false,
         0},
        {"EnvelopeOfAnotherLibraryGivesItsItems",
         [](QMimeData &d) {
             // Same envelope shape as in the row above, but with a foreign uid, so both items come
             // through. The PDF beside it must not be read.
             d.setData(zqPasteboardType3, envelope(u"OTHER"_s));
             d.setData(u"application/pdf"_s, "%PDF-1.4");
         },
         false,
         PasteboardReading::Source::envelope,
         true,
         false,
         2},
        {"PdfBeatsFileUrl",
         [](QMimeData &d) {
             d.setData(u"application/pdf"_s, "%PDF-1.4");
             d.setUrls({QUrl::fromLocalFile(u"/tmp/a.pdf"_s)});
         },
         false,
         PasteboardReading::Source::data,
         true,
         true,
         0},
        {"TiffAndLinkGivesData",
         [](QMimeData &d) {
             // The image comes with its own web address as link and as text; the data wins, so
             // nothing has to be fetched from the link.
             d.setData(u"image/tiff"_s, "II*\0");
             d.setUrls({QUrl(u"https://example.org/receipt.tiff"_s)});
             d.setText(u"https://example.org/receipt.tiff"_s);
         },
         false,
         PasteboardReading::Source::data,
         true,
         true,
         0},
        {"MailMessageFromAMailClient",
         [](QMimeData &d) { d.setData(u"message/rfc822"_s, "Subject: Invoice\r\n\r\nTotal 12.00"); },
         false,
         PasteboardReading::Source::data,
         true,
         true,
         0},
        {"FileUrlsIntoAnExistingDocument",
         [](QMimeData &d) {
             // Into an existing document the files are still read as URLs; what changes against a
             // paste without a target is selectRecent, which must be false.
             d.setUrls({QUrl::fromLocalFile(u"/tmp/a.pdf"_s), QUrl::fromLocalFile(u"/tmp/b.pdf"_s)});
         },
         true,
         PasteboardReading::Source::urls,
         true,
         false,
         0},
        {"WebLink",
         [](QMimeData &d) { d.setUrls({QUrl(u"https://example.org/r.pdf"_s)}); },
         false,
         PasteboardReading::Source::urls,
         true,
         true,
         0},
        {"LinkWithoutHostOrOfAnotherScheme",
         [](QMimeData &d) {
             // The first link has an empty host, the second a scheme other than https or file.
             // Neither counts, so the reading ends with nothing taken.
             d.setUrls({QUrl(u"https:///r.pdf"_s), QUrl(u"ftp://example.org/r.pdf"_s)});
         },
         false,
         PasteboardReading::Source::nothing,
         false,
         true,
         0},
        {"TextOnlyGivesFalse",
         [](QMimeData &d) { d.setText(u"just some words"_s); },
         false,
         PasteboardReading::Source::nothing,
         false,
         true,
         0},
        {"MoneyMoneyOfAnUnexpectedShapeIsTakenWithNothing",
         [](QMimeData &d) { d.setData(zqMoneyMoneyPasteboardType, "[1, 2]"); },
         false,
         PasteboardReading::Source::moneyMoney,
         true,
         true,
         0},
        {"MoneyMoneyTransactions",
         [](QMimeData &d) {
             // Three transactions, two records: the one with id 2 has no amount and is dropped,
             // while the one without an id stays.
             d.setData(zqMoneyMoneyPasteboardType,
                       R"({"transactions": [{"amount": -1.5, "id": 1}, {"id": 2}, {"amount": 3}]})");
         },
         false,
         PasteboardReading::Source::moneyMoney,
         true,
         true,
         2},
    };
    for (const ReadingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so formats set by an earlier row cannot win over the ones
        // under test.
        QMimeData data;
        c.fill(data);
        const PasteboardReading reading = zqReadPasteboard(data, thisLibrary, c.intoExistingDocument);
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(reading.took, c.took);
        EXPECT_EQ(reading.selectRecent, c.selectRecent);
        // The checks are EXPECTs, so a wrong row is reported under its traced name and the rest
        // still run.
        EXPECT_EQ(int(reading.records.size()), c.records);
    }
}

TEST(PasteboardReadingTest, UrlsKeepTheirOrderAndDataItsType)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/tmp/b.pdf"_s),
                   QUrl(u"https://example.org/x"_s),
                   QUrl::fromLocalFile(u"/tmp/a.pdf"_s)});
    // b.pdf stays before a.pdf, so the list is not sorted. The web link between them is dropped
    // here, although a link on its own is accepted in the table above.
    EXPECT_EQ(zqReadPasteboard(files, thisLibrary, false).urls,
              (QList<QUrl>{QUrl::fromLocalFile(u"/tmp/b.pdf"_s), QUrl::fromLocalFile(u"/tmp/a.pdf"_s)}));

    QMimeData png;
    png.setData(u"image/png"_s, "\x89PNG");
    png.setData(u"image/jpeg"_s, "\xff\xd8");
    const PasteboardReading reading = zqReadPasteboard(png, thisLibrary, false);
    // With PNG and JPEG both on offer the PNG is taken, and its MIME type is reported as the
    // uniform type identifier public.png.
    EXPECT_EQ(reading.typeIdentifier, u"public.png"_s);
    EXPECT_EQ(reading.data, QByteArray("\x89PNG"));
}

TEST(PasteboardReadingTest, SupportedTypes)
{
    QMimeData text;
    text.setText(u"x"_s);
    // Agrees with the table's text row, where plain words are not taken; a file URL alone is
    // enough for a yes.
    EXPECT_FALSE(zqContainsSupportedType(text));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(u"/tmp/a.pdf"_s)});
    EXPECT_TRUE(zqContainsSupportedType(drop));
}
