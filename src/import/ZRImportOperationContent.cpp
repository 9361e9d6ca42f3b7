// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFeaturesAPI.h"
#include "content/JavascriptFeaturesLibrary.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "content/ZRClassifier.h"
#include "content/ZqApplyFoundFeatures.h"
#include "foundation/FileReferences.h"
#include "foundation/ZqLogger.h"
#include "import/ZRImportOperation.h"
#include "model/SettingsSchema.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QFileInfo>
#include <QImage>

using namespace Qt::StringLiterals;

namespace
{

// The least number of characters of a text worth applying.
constexpr qsizetype minimumTextLength = 9;

} // namespace

void ZRImportOperation::processRemoteContent()
{
    if (!url)
        return;
    if (url->host() == "localhost"_L1) {
        loadDataFromURL(*url, ZRImportTypes::Kind::pdf);
        return;
    }
    const QString extension = QFileInfo(url->path()).suffix();
    if (extensionConforms(extension, u"application/pdf"_s)) {
        loadDataFromURL(*url, ZRImportTypes::Kind::pdf);
        return;
    }
    if (extensionConforms(extension, u"image/png"_s)) {
        loadDataFromURL(*url, ZRImportTypes::Kind::image);
        processImageContent();
        return;
    }
    // A web page would be printed to PDF; this build has no page renderer in the import.
    uti = ZRImportTypes::kindName(ZRImportTypes::Kind::html);
    originalUTI = uti;
    throw ImportError(ImportError::Case::htmlConversionFailed);
}

void ZRImportOperation::processLocalContent()
{
    if (assetOriginal) {
        if (std::optional<QUrl> fileUrl = zqFileURL(QVariant(*assetOriginal)))
            loadLocalFileData(*fileUrl);
    }
    if (!data) {
        zqLogWarning(u"#import No data loaded from local file: "_s + assetOriginal.value_or(u"unknown"_s));
        // A folder, or a file of a type no import reads, was never loaded.
        throw ImportError(url && url->isLocalFile() && !isSupportedFileType(*url)
                              ? ImportError::Case::unsupportedFileType
                              : ImportError::Case::dataMissing);
    }
    if (!uti)
        throw ImportError(ImportError::Case::unsupportedFileType);
    const QMimeType type = ZRImportTypes::mimeType(*uti);
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::pdf)) {
        processPDFContent();
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::html))
        throw ImportError(ImportError::Case::htmlConversionFailed);
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::xml))
        throw ImportError(ImportError::Case::unsupportedFileType);
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::image)) {
        processImageContent();
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::email))
        throw ImportError(ImportError::Case::emailProcessingFailed);
    throw ImportError(ImportError::Case::unsupportedFileType);
}

void ZRImportOperation::processPDFContent()
{
    // An ordinary PDF is stored as it came; a damaged or locked one too, since the reader may still show
    // it. A file that is no PDF at all (a text renamed to ".pdf") is refused.
    if (!data)
        throw ImportError(ImportError::Case::dataMissing);
    try {
        const PdfDocument probe(*data);
    } catch (const PdfError &error) {
        if (error.errorCase() != PdfError::Case::notPdf && error.errorCase() != PdfError::Case::empty)
            return;
        zqLogWarning(u"#import The file is no PDF: "_s + error.description());
        throw ImportError(ImportError::Case::contentNotOfType);
    }
}

void ZRImportOperation::processImageContent()
{
    if (!data)
        throw ImportError(ImportError::Case::dataMissing);
    if (!uti)
        throw ImportError(ImportError::Case::utiMissing);
    const std::optional<QImage> decoded = smartImageFromData(*data);
    if (!decoded) {
        const std::optional<QSize> declared = smartImageSizeOfData(*data);
        if (declared && qint64(declared->width()) * declared->height() > smartMaxImagePixels)
            throw ImportError(ImportError::Case::imageTooLarge);
        zqLogWarning(u"#import The image could not be read"_s);
        // A damaged picture is one the file could not be read as; a text renamed to ".jpg" is none.
        throw ImportError(ZRImportTypes::looksLikeImage(*data) ? ImportError::Case::dataMissing
                                                               : ImportError::Case::contentNotOfType);
    }
    const QImage &image = *decoded;
    QByteArray pdf;
    try {
        std::shared_ptr<SmartPDFPage> page = SmartPDFPage::fromImage(image);
        if (page) {
            SmartPDFDocument document;
            if (document.insertPage(page, 0))
                pdf = document.dataRepresentation();
        }
    } catch (const PdfError &error) {
        zqLogWarning(u"#import The image could not be made a PDF: "_s + error.description());
    }
    if (pdf.isEmpty())
        throw ImportError(ImportError::Case::dataMissing);
    data = std::move(pdf);
    uti = ZRImportTypes::kindName(ZRImportTypes::Kind::pdf);
    if (doc)
        privateMOC->performAndWait([&] { doc->setOcr(false); });
}

void ZRImportOperation::extractFeaturesAndText()
{
    zqLogInfo(u"#import Process "_s + (url ? url->fileName() : u"unknown"_s) + u" with uti="_s
              + importUTI.value_or(uti.value_or(u"unknown"_s)));
    checkCancellation();
    parseFeaturesIfNeeded();
    checkCancellation();
}

void ZRImportOperation::parseFeaturesIfNeeded()
{
    if (context.features || !data || !uti || !ZRImportTypes::conforms(*uti, ZRImportTypes::Kind::pdf))
        return;
    std::optional<JavascriptFeaturesLibrary> settings;
    if (privateMOC && !privateMOC->store().isRemoved()) {
        privateMOC->performAndWait([&] {
            const QString currency = doc ? doc->defaultCurrencyCode() : u"USD"_s;
            settings = JavascriptFeaturesLibrary::from(currency, SettingsSchema::zqSingleton(*privateMOC));
        });
    }
    JavascriptFeaturesAPI features;
    context.features = features.parseFeaturesForImport(*data, settings);
}

void ZRImportOperation::applyFoundValues()
{
    if (!context.features || context.features->isEmpty() || !doc)
        return;
    const QVariant text = context.features->value(u"text"_s);
    if (text.typeId() != QMetaType::QString || text.toString().trimmed().size() < minimumTextLength)
        return;
    privateMOC->performAndWait([&] {
        doc->setContent(text.toString());
        doc->setMetaData(ZRClassifier::keywords(*doc));
        if (!context.needsValuesFromFeatures)
            return;
        zqApplyFoundFeatures(*context.features, *doc, false);
        if (std::optional<QString> contact = doc->zqPredictContactFromMetaData())
            doc->zqSetContact(*contact, false, true);
    });
}

void ZRImportOperation::finishImport()
{
    if (!doc)
        return;
    privateMOC->performAndWait([&] {
        if (!context.isRemoteURL && doc->urlString().isEmpty() && assetOriginal)
            doc->setUrlString(QUrl::fromLocalFile(*assetOriginal).toString());
    });
    storeAssets();
    privateMOC->performAndWait([&] { doc->setBusy(false); });
}
