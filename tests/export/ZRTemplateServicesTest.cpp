// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTemplateServices.h"

#include "export/ZRDocumentTemplateRecord.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"
#include "foundation/ZRValueTransformer.h"
#include "model/ContactsAndTagsTestSupport.h"
#include "model/FakeDocumentLibrary.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the installed template services through what a document shows of them: its promised file
// name. The open library provides the export template, the document provides the values, and the
// name is the evaluated path with the extension added. The fixture installs the services before a
// test and clears the evaluator afterwards, since it is set on DocumentSchema and not on one
// object. Further tests read document values by key and look up the transformers by name.
class ZRTemplateServicesTest : public ContactsAndTagsFixture
{
protected:
    ZRTemplateServicesTest() { zqInstallTemplateServices({}); }

    ~ZRTemplateServicesTest() override { DocumentSchema::setPromisedFileNameEvaluator({}); }

    DocumentSchema invoice(const QString &title)
    {
        // The contact is a record of its own because the document stores its uid, and the title is
        // looked up from there.
        const ContactSchema contact = record<ContactSchema>(u"ACME Ltd."_s);
        DocumentSchema made = document(contact.uid());
        made.setTitle(title);
        made.setDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        // A fixed uid makes the names predictable: the short form is its last six characters,
        // d4027e.
        made.setUid(u"08105834d80b4c6c9cf5027b6cd4027e"_s);
        return made;
    }

    std::shared_ptr<FakeDocumentLibrary> library = std::make_shared<FakeDocumentLibrary>();
    // This must stay below library, because members are initialised in the order of declaration
    // and the scope takes the finished pointer.
    OpenLibraryScope open{library};
};

TEST_F(ZRTemplateServicesTest, DocumentsAreNamedByTheLibrarysTemplate)
{
    library->exportTemplate = defaultTemplateExport();
    const DocumentSchema document = invoice(u"Invoice"_s);
    EXPECT_EQ(document.promisedFileName(), u"2024-03-05-ACME Ltd.-d4027e.pdf"_s);
}

TEST_F(ZRTemplateServicesTest, TemplateFoldersStayBelowTheExportFolder)
{
    const auto date = std::make_shared<ZRTokenDate>(u"Date"_s, u"date"_s, u"year"_s);
    const auto title = std::make_shared<ZRToken>(u"Title"_s, u"title"_s);
    library->exportTemplate =
        zqDorvaneDataSerialize(QVariantList{u"../"_s,
                                            QVariant::fromValue(ZRTokenPointer(date)),
                                            u"/"_s,
                                            QVariant::fromValue(ZRTokenPointer(title))});
    // The leading ../ is dropped, and the slash between the tokens separates the year folder from
    // the name. Slashes inside the title become hyphens, so a/../../b turns into the single name
    // a-..-..-b.
    EXPECT_EQ(invoice(u"a/../../b"_s).promisedFileName(), u"2024/a-..-..-b.pdf"_s);
    // A title of two dots alone would be a step upwards. That part is dropped, and the year
    // becomes the file name.
    EXPECT_EQ(invoice(u".."_s).promisedFileName(), u"2024.pdf"_s);
}

TEST_F(ZRTemplateServicesTest, TemplatesThatGiveNothingLeaveTheFallback)
{
    // A blank text, an empty list and a path made only of separators and dots leave no usable
    // name.
    for (const QString &stored : {zqDorvaneDataSerialize(QVariantList{u" "_s}),
                                  zqDorvaneDataSerialize(QVariantList{}),
                                  zqDorvaneDataSerialize(QVariantList{u"/../"_s})}) {
        library->exportTemplate = stored;
        EXPECT_EQ(invoice(u"x"_s).promisedFileName(), u"dorvane-export.pdf"_s);
    }
}

TEST_F(ZRTemplateServicesTest, RefusedTemplatesGiveWayToTheDefault)
{
    // Forty nested lists make a template that is refused for its shape. The other two are text
    // that cannot be decoded and a stored value that is no list.
    QVariant deep = u"leaf"_s;
    for (int i = 0; i < 40; ++i)
        deep = QVariantList{deep};
    for (const QString &stored :
         {u"not a template!"_s, zqDorvaneDataSerialize(deep), zqDorvaneDataSerialize(u"text"_s)}) {
        library->exportTemplate = stored;
        ZqLogRecorder log;
        // Unlike an empty template, which gives the fallback name, a refused one is replaced by
        // the default template and the replacement is logged.
        EXPECT_EQ(invoice(u"x"_s).promisedFileName(), u"2024-03-05-ACME Ltd.-d4027e.pdf"_s);
        EXPECT_TRUE(log.messages().join(u'\n').contains(u"the default is used"_s));
    }
}

TEST_F(ZRTemplateServicesTest, DocumentRecordKnowsItsModelAndComputedKeys)
{
    DocumentSchema document = invoice(u"Invoice"_s);
    document.setNotes(u"paid"_s);
    const ZRDocumentTemplateRecord values(document);
    EXPECT_EQ(values.valueForKeyPath(u"notes"_s), QVariant(u"paid"_s));
    EXPECT_EQ(values.valueForKeyPath(u"zqContactTitle"_s), QVariant(u"ACME Ltd."_s));
    // A known key without a value gives an optional that holds a null QVariant. An unknown key, as
    // in noSuchKey below, gives no optional at all.
    EXPECT_EQ(values.valueForKeyPath(u"zqCategoryTitle"_s), QVariant());
    EXPECT_EQ(values.valueForKeyPath(u"zqTags"_s), QVariant(QStringList()));
    EXPECT_FALSE(values.valueForKeyPath(u"noSuchKey"_s));
    // The token's key is contact, yet the result is the title found above under zqContactTitle,
    // not the stored uid.
    EXPECT_EQ(ZRToken::stringForObject(values,
                                       QVariantList{QVariant::fromValue(ZRTokenPointer(
                                           std::make_shared<ZRToken>(u"Contact"_s, u"contact"_s)))}),
              u"ACME Ltd."_s);
}

TEST_F(ZRTemplateServicesTest, TransformersAreRegisteredByName)
{
    // Lookup is by string, so renaming a transformer would go unnoticed by the compiler.
    for (const char *name :
         {"ZqTemplateTokenTransformer", "ZRTokenTransformer", "ZRTokenFilePathTransformer"})
        EXPECT_TRUE(ZRValueTransformer::valueTransformerForName(QString::fromLatin1(name))) << name;
}

} // namespace
