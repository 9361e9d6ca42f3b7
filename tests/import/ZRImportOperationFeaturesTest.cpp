// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ImportLibraryFixture.h"
#include "import/ZRImportSession.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "support/MinimalPdf.h"

using namespace Qt::StringLiterals;

namespace
{

// Imports small text PDFs and checks which stored contact each document is linked to. textPdf
// prints the given lines on one page, and the fixture opens a library for each test. The test
// first adds contacts with known numbers, then imports one invoice per table row, compares the
// contact and removes the document again before the next row.
QByteArray textPdf(const QList<QByteArray> &lines)
{
    MinimalPdf::Page page;
    // Each line sits 20 points below the one before: the first at 700, the second at 680, the
    // third at 660.
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.content += MinimalPdf::text(72, 700 - 20 * int(i), 12, lines[i]);
    return MinimalPdf::build({page});
}

class ZRImportOperationFeaturesTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    ImportLibraryFixture fixture;
};

} // namespace

TEST_F(ZRImportOperationFeaturesTest, ContactIsFoundByIbanThenByVatId)
{
    const QString byIban = fixture.addContact(u"Paper Shop"_s, u"DE89370400440532013000"_s, u"DE111111111"_s);
    const QString byVatId =
        fixture.addContact(u"Print Works"_s, u"DE02120300000000202051"_s, u"DE136695976"_s);
    // Two live contacts under one IBAN: it names neither.
    fixture.addContact(u"Twin A"_s, u"DE75512108001245126199"_s, {});
    fixture.addContact(u"Twin B"_s, u"DE75512108001245126199"_s, {});

    struct Case {
        const char *name;
        QList<QByteArray> lines;
        QString contact;
        // Left empty where the document's IBAN is not to be checked.
        QString iban;
    };

    // The first invoice prints its IBAN in groups of four, while the contact holds it without
    // spaces, so the spacing must not matter. The last has an IBAN that two contacts share; the
    // search must go on to the VAT id instead of picking one of the twins.
    const Case cases[] = {
        {"IBAN written in groups",
         {"Invoice 2024-03-01", "IBAN: DE89 3704 0044 0532 0130 00", "Total 119.00 EUR"},
         byIban,
         u"DE89370400440532013000"_s},
        {"VAT id", {"Invoice 2024-03-01", "VAT ID: DE136695976", "Total 119.00 EUR"}, byVatId, {}},
        {"shared IBAN, then the VAT id",
         {"Invoice 2024-03-01",
          "IBAN: DE75 5121 0800 1245 1261 99",
          "VAT ID: DE136695976",
          "Total 119.00 EUR"},
         byVatId,
         {}},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto session = ImportLibraryFixture::manualSession();
        const QString path = fixture.writeSource(u"invoice-%1.pdf"_s.arg(++number), textPdf(c.lines));
        fixture.run(fixture.operationFor(path, session));
        const QList<DocumentSchema> documents = fixture.documents();
        ASSERT_EQ(documents.size(), 1);
        EXPECT_EQ(documents.first().contact(), c.contact);
        if (!c.iban.isEmpty()) {
            EXPECT_EQ(documents.first().iban(), c.iban);
        }
        // The next row expects exactly one document, so this one has to go first.
        fixture.removeDocument(documents.first());
    }
}
