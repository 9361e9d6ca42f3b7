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
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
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

void ZRImportOperationRun::processRemoteContent()
{
    if (!d.url)
        return;
    if (d.url->host() == "localhost"_L1) {
        loadDataFromURL(*d.url, ZRImportTypes::Kind::pdf);
        return;
    }
    const QString extension = QFileInfo(d.url->path()).suffix();
    if (ZRImportOperation::extensionConforms(extension, u"application/pdf"_s)) {
        loadDataFromURL(*d.url, ZRImportTypes::Kind::pdf);
        return;
    }
    if (ZRImportOperation::extensionConforms(extension, u"image/png"_s)) {
        loadDataFromURL(*d.url, ZRImportTypes::Kind::image);
        processImageContent();
        return;
    }
    // Any other address is a web page, printed as it shows.
    d.uti = ZRImportTypes::kindName(ZRImportTypes::Kind::html);
    d.originalUTI = d.uti;
    convertHTMLToPDF(QVariant(*d.url));
}

void ZRImportOperationRun::processLocalContent()
{
    if (d.assetOriginal) {
        if (std::optional<QUrl> fileUrl = zqFileURL(QVariant(*d.assetOriginal)))
            loadLocalFileData(*fileUrl);
    }
    if (!d.data) {
        zqLogWarning(u"#import No data loaded from local file: "_s + d.assetOriginal.value_or(u"unknown"_s));
        // A folder, or a file of a type no import reads, was never loaded.
        throw ImportError(d.url && d.url->isLocalFile() && !ZRImportOperation::isSupportedFileType(*d.url)
                              ? ImportError::Case::unsupportedFileType
                              : ImportError::Case::dataMissing);
    }
    if (!d.uti)
        throw ImportError(ImportError::Case::unsupportedFileType);
    const QMimeType type = ZRImportTypes::mimeType(*d.uti);
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::pdf)) {
        processPDFContent();
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::html)) {
        convertHTMLToPDF(QVariant(*d.data));
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::xml))
        throw ImportError(ImportError::Case::unsupportedFileType);
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::image)) {
        processImageContent();
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::email)) {
        processEmailContent();
        return;
    }
    throw ImportError(ImportError::Case::unsupportedFileType);
}

void ZRImportOperationRun::processPDFContent()
{
    // An ordinary PDF is stored as it came; a damaged or locked one too, since the reader may still show
    // it. A file that is no PDF at all (a text renamed to ".pdf") is refused.
    if (!d.data)
        throw ImportError(ImportError::Case::dataMissing);
    try {
        const PdfDocument probe(*d.data);
    } catch (const PdfError &error) {
        if (error.errorCase() != PdfError::Case::notPdf && error.errorCase() != PdfError::Case::empty)
            return;
        zqLogWarning(u"#import The file is no PDF: "_s + error.description());
        throw ImportError(ImportError::Case::contentNotOfType);
    }
}

void ZRImportOperationRun::processImageContent()
{
    if (!d.data)
        throw ImportError(ImportError::Case::dataMissing);
    if (!d.uti)
        throw ImportError(ImportError::Case::utiMissing);
    const std::optional<QImage> decoded = smartImageFromData(*d.data);
    if (!decoded) {
        const std::optional<QSize> declared = smartImageSizeOfData(*d.data);
        if (declared && qint64(declared->width()) * declared->height() > smartMaxImagePixels)
            throw ImportError(ImportError::Case::imageTooLarge);
        zqLogWarning(u"#import The image could not be read"_s);
        // A damaged picture is one the file could not be read as; a text renamed to ".jpg" is none.
        throw ImportError(ZRImportTypes::looksLikeImage(*d.data) ? ImportError::Case::dataMissing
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
    d.data = std::move(pdf);
    d.uti = ZRImportTypes::kindName(ZRImportTypes::Kind::pdf);
    if (d.doc)
        d.privateMOC->performAndWait([&] { d.doc->setOcr(false); });
}

void ZRImportOperationRun::extractFeaturesAndText()
{
    zqLogInfo(u"#import Process "_s + (d.url ? d.url->fileName() : u"unknown"_s) + u" with uti="_s
              + d.importUTI.value_or(d.uti.value_or(u"unknown"_s)));
    checkCancellation();
    parseFeaturesIfNeeded();
    checkCancellation();
}

void ZRImportOperationRun::parseFeaturesIfNeeded()
{
    if (d.context.features || !d.data || !d.uti || !ZRImportTypes::conforms(*d.uti, ZRImportTypes::Kind::pdf))
        return;
    std::optional<JavascriptFeaturesLibrary> settings;
    if (d.privateMOC && !d.privateMOC->store().isRemoved()) {
        d.privateMOC->performAndWait([&] {
            const QString currency = d.doc ? d.doc->defaultCurrencyCode() : u"USD"_s;
            settings = JavascriptFeaturesLibrary::from(currency, SettingsSchema::zqSingleton(*d.privateMOC));
        });
    }
    JavascriptFeaturesAPI features;
    d.context.features = features.parseFeaturesForImport(*d.data, settings);
}

void ZRImportOperationRun::applyFoundValues()
{
    if (!d.context.features || d.context.features->isEmpty() || !d.doc)
        return;
    const QVariant text = d.context.features->value(u"text"_s);
    if (text.typeId() != QMetaType::QString || text.toString().trimmed().size() < minimumTextLength)
        return;
    d.privateMOC->performAndWait([&] {
        d.doc->setContent(text.toString());
        d.doc->setMetaData(ZRClassifier::keywords(*d.doc));
        if (!d.context.needsValuesFromFeatures)
            return;
        zqApplyFoundFeatures(*d.context.features, *d.doc, false);
        if (std::optional<QString> contact = d.doc->zqPredictContactFromMetaData())
            d.doc->zqSetContact(*contact, false, true);
    });
}

void ZRImportOperationRun::finishImport()
{
    if (!d.doc)
        return;
    d.privateMOC->performAndWait([&] {
        if (!d.context.isRemoteURL && d.doc->urlString().isEmpty() && d.assetOriginal)
            d.doc->setUrlString(QUrl::fromLocalFile(*d.assetOriginal).toString());
    });
    storeAssets();
    d.privateMOC->performAndWait([&] { d.doc->setBusy(false); });
}
