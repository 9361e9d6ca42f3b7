// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTemplateServices.h"

#include "export/ZRDocumentTemplateRecord.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZRTokenTransformer.h"
#include "export/ZqTemplateTokenTransformer.h"
#include "model/DocumentSchema.h"

using namespace Qt::StringLiterals;

// Connects template evaluation to the layers below and names exported documents.
// zqInstallTemplateServices() registers the transformers by name, hands the library values to the
// store that tokens read, and gives DocumentSchema zqExportFilePath() as its evaluator. That
// function wraps the document in a record, decodes the stored template and lets ZRToken join the
// path.
void zqInstallTemplateServices(ZRTokenLibraryValues libraryValues)
{
    ZRValueTransformer::setValueTransformer(std::make_shared<ZqTemplateTokenTransformer>(),
                                            u"ZqTemplateTokenTransformer"_s);
    ZRValueTransformer::setValueTransformer(std::make_shared<ZRTokenTransformer>(), u"ZRTokenTransformer"_s);
    ZRValueTransformer::setValueTransformer(std::make_shared<ZRTokenFilePathTransformer>(),
                                            u"ZRTokenFilePathTransformer"_s);
    ZRTokenLibraryValues::install(std::move(libraryValues));
    DocumentSchema::setPromisedFileNameEvaluator(zqExportFilePath);
}

// An empty stored template has no elements and so gives no path; only a refused one is replaced by
// the default.
std::optional<QString> zqExportFilePath(const DocumentSchema &document, const QString &storedTemplate)
{
    // Another machine may have stored a template this one refuses; documents are then named as a new
    // library names them.
    return ZRToken::filePathForObject(ZRDocumentTemplateRecord(document),
                                      zqTemplateOrDefault(storedTemplate, defaultTemplateExport));
}
