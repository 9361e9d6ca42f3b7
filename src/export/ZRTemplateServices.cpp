#include "export/ZRTemplateServices.h"

#include "export/ZRDocumentTemplateRecord.h"
#include "export/ZRTokenTransformer.h"
#include "export/ZqDorvaneData.h"
#include "export/ZqTemplateTokenTransformer.h"
#include "model/DocumentSchema.h"

using namespace Qt::StringLiterals;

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

std::optional<QString> zqExportFilePath(const DocumentSchema &document, const QString &storedTemplate)
{
    // A template that does not decode evaluates like an empty one: to nothing.
    const QVariant templ = zqDorvaneDataUnserialize(storedTemplate).value_or(QVariant(QString()));
    return ZRToken::filePathForObject(ZRDocumentTemplateRecord(document), templ);
}
