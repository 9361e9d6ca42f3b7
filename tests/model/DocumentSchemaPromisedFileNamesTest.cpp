// SPDX-License-Identifier: AGPL-3.0-or-later
#include "FakeDocumentLibrary.h"
#include "ModelTestSupport.h"
#include "model/DocumentSchema.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

namespace
{

// The template language belongs to the export layer; here a document's "template result" is its title,
// and the stored template text must reach the evaluator as stored.
class DocumentSchemaPromisedFileNamesTest : public ModelFixture
{
protected:
    // The evaluator is set on the class, not on one document, so installing it here covers every
    // record a test creates. The members, including the opened library, are already built when
    // this body runs.
    DocumentSchemaPromisedFileNamesTest()
    {
        library->exportTemplate = QStringLiteral("stored-template");
        DocumentSchema::setPromisedFileNameEvaluator(
            [this](const DocumentSchema &document, const QString &storedTemplate) {
                seenTemplate = storedTemplate;
                const QString title = document.title();
                return title == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(title);
            });
    }

    // The installed function captures this and would outlive the fixture, so it has to be taken
    // out before seenTemplate is destroyed.
    ~DocumentSchemaPromisedFileNamesTest() override { DocumentSchema::setPromisedFileNameEvaluator({}); }

    // The title given here is what the evaluator later returns for this record, so a test picks a
    // template result simply by picking a title. The record is inserted but not saved.
    DocumentSchema document(const QString &templateResult)
    {
        DocumentSchema record = insert<DocumentSchema>();
        record.setTitle(templateResult);
        return record;
    }

    // Must be declared before open, since members are initialised in the order of declaration and
    // open is built from this pointer. Tests keep it to change exportTemplate while the library is
    // open.
    std::shared_ptr<FakeDocumentLibrary> library = std::make_shared<FakeDocumentLibrary>();
    OpenLibraryScope open{library};
    QString seenTemplate;
};

TEST_F(DocumentSchemaPromisedFileNamesTest, TorsoIsTheSafeTemplateResult)
{
    struct Case {
        QString result;
        QString torso;
    };

    // Empty, "." and ".." parts are dropped, but ".." does not remove the part before it:
    // "a/./b/../c//d" keeps b and gives "a/b/c/d". An ending ".PDF" is cut whatever its case, so
    // that the name does not end in it twice. The fallback is used when there is no result or no
    // usable part is left, as with "/./..", whereas ".pdf" leaves an empty torso.
    for (const Case &c : {Case{QStringLiteral("2024/Invoice"), QStringLiteral("2024/Invoice")},
                          Case{QStringLiteral("a/./b/../c//d"), QStringLiteral("a/b/c/d")},
                          Case{QStringLiteral("Receipt.PDF"), QStringLiteral("Receipt")},
                          Case{QStringLiteral("../../etc/passwd"), QStringLiteral("etc/passwd")},
                          Case{QStringLiteral("a:b*c"), QStringLiteral("a_b_c")},
                          Case{QStringLiteral(".pdf"), QString()},
                          Case{QString(), QStringLiteral("dorvane-export")},
                          Case{QStringLiteral("/./.."), QStringLiteral("dorvane-export")},
                          Case{QStringLiteral("<none>"), QStringLiteral("dorvane-export")}}) {
        SCOPED_TRACE(c.result.toStdString());
        const DocumentSchema record = document(c.result);
        EXPECT_EQ(record.promisedFileNameTorso(), c.torso);
        EXPECT_EQ(record.promisedFileName(), c.torso + QStringLiteral(".pdf"));
    }
    // The evaluator writes this member on each call, so it shows that the text from the library
    // arrived unchanged.
    EXPECT_EQ(seenTemplate, QStringLiteral("stored-template"));
}

TEST_F(DocumentSchemaPromisedFileNamesTest, WithoutLibraryOrEvaluatorTheTorsoIsTheFallback)
{
    const DocumentSchema record = document(QStringLiteral("Invoice"));
    EXPECT_EQ(record.promisedFileNameTorso(), QStringLiteral("Invoice"));
    // Both a missing template and a null one must lead to the fallback, even though the evaluator
    // is still installed and would answer "Invoice".
    for (const std::optional<QString> &stored :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        library->exportTemplate = stored;
        EXPECT_EQ(record.promisedFileNameTorso(), QStringLiteral("dorvane-export"));
    }
    // The template is restored first, so that the closed library is the only thing missing in the
    // next check.
    library->exportTemplate = QStringLiteral("stored-template");
    zqSetTestOpenLibrary(nullptr);
    EXPECT_EQ(record.promisedFileNameTorso(), QStringLiteral("dorvane-export"));
    // The library is opened again before the evaluator is removed, for the same reason: one
    // missing piece at a time.
    zqSetTestOpenLibrary(library);
    DocumentSchema::setPromisedFileNameEvaluator({});
    EXPECT_EQ(record.promisedFileNameTorso(), QStringLiteral("dorvane-export"));
    // Without an evaluator both documents fall back to the same torso, so the batch has to number
    // the second one although their titles differ.
    const QStringList names =
        DocumentSchema::uniquePromisedFileNames({record, document(QStringLiteral("x"))}, false);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("dorvane-export.pdf"), QStringLiteral("dorvane-export 1.pdf")}));
}

TEST_F(DocumentSchemaPromisedFileNamesTest, BatchNamesAreUniqueAndRemembered)
{
    const QList<DocumentSchema> documents{document(QStringLiteral("2024/Invoice")),
                                          document(QStringLiteral("2024/Invoice")),
                                          document(QStringLiteral("2024/Invoice")),
                                          document(QStringLiteral("2024/invoice"))};
    // With true the folder part is dropped, so "2024/Invoice" becomes "Invoice.pdf". The number
    // goes before the extension and starts at 1 for the second document. Names are compared with
    // regard to case, which is why "invoice.pdf" gets no number.
    EXPECT_EQ(DocumentSchema::uniquePromisedFileNames(documents, true),
              (QStringList{QStringLiteral("Invoice.pdf"),
                           QStringLiteral("Invoice 1.pdf"),
                           QStringLiteral("Invoice 2.pdf"),
                           QStringLiteral("invoice.pdf")}));
    // The batch result is remembered per document, so a later single request returns the numbered
    // name and not the plain template name.
    EXPECT_EQ(documents[1].promisedFileName(), QStringLiteral("Invoice 1.pdf"));

    // A second batch over the same documents starts afresh: the names of the first one neither
    // count as taken nor survive in the table.
    EXPECT_EQ(DocumentSchema::uniquePromisedFileNames(documents, false),
              (QStringList{QStringLiteral("2024/Invoice.pdf"),
                           QStringLiteral("2024/Invoice 1.pdf"),
                           QStringLiteral("2024/Invoice 2.pdf"),
                           QStringLiteral("2024/invoice.pdf")}));
    EXPECT_EQ(documents[2].promisedFileName(), QStringLiteral("2024/Invoice 2.pdf"));
    // A document outside the batch keeps its template name.
    EXPECT_EQ(document(QStringLiteral("2024/Invoice")).promisedFileName(),
              QStringLiteral("2024/Invoice.pdf"));

    // An empty batch is not a no-op. It also replaces the remembered names, which the next check
    // sees when the third document loses its number.
    EXPECT_TRUE(DocumentSchema::uniquePromisedFileNames({}, false).isEmpty());
    EXPECT_EQ(documents[2].promisedFileName(), QStringLiteral("2024/Invoice.pdf")); // the table was emptied
}

TEST_F(DocumentSchemaPromisedFileNamesTest, NumberedNamesAlreadyTakenAreSkipped)
{
    const QList<DocumentSchema> documents{document(QStringLiteral("X 1")),
                                          document(QStringLiteral("X")),
                                          document(QStringLiteral("X")),
                                          document(QStringLiteral("X"))};
    // Traced in order: "X 1" takes its own name, the first "X" is free, the second finds both "X"
    // and "X 1" taken and gets 2, the third gets 3. Counting only the earlier "X" documents would
    // give "X 1.pdf" twice.
    EXPECT_EQ(DocumentSchema::uniquePromisedFileNames(documents, false),
              (QStringList{QStringLiteral("X 1.pdf"),
                           QStringLiteral("X.pdf"),
                           QStringLiteral("X 2.pdf"),
                           QStringLiteral("X 3.pdf")}));
}

TEST_F(DocumentSchemaPromisedFileNamesTest, SameDocumentTwiceIsNumberedFromItsBatchName)
{
    const DocumentSchema record = document(QStringLiteral("X"));
    EXPECT_EQ(DocumentSchema::uniquePromisedFileNames({record, record}, false),
              (QStringList{QStringLiteral("X.pdf"), QStringLiteral("X 1.pdf")}));
    // The table holds one name per document, so the later entry of the batch replaces the earlier
    // one and "X 1.pdf" is what remains.
    EXPECT_EQ(record.promisedFileName(), QStringLiteral("X 1.pdf"));
}

TEST_F(DocumentSchemaPromisedFileNamesTest, CanonicallyEqualNamesClash)
{
    // The first spelling uses one code point for the accented letter, the second an e followed by
    // a combining accent. They differ as strings but are canonically equivalent in Unicode, so
    // they must count as the same file name.
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    const QStringList names =
        DocumentSchema::uniquePromisedFileNames({document(composed), document(decomposed)}, false);
    // Stops the test here if the size is wrong, since the next lines index the list.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], composed + QStringLiteral(".pdf"));
    // Only the comparison treats the spellings as equal; the returned name keeps the decomposed
    // form it was given.
    EXPECT_EQ(names[1], decomposed + QStringLiteral(" 1.pdf"));
}

TEST_F(DocumentSchemaPromisedFileNamesTest, NameDependsOnTheAsset)
{
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingPromisedFileName(),
              QStringList{QStringLiteral("asset")});
}

} // namespace
