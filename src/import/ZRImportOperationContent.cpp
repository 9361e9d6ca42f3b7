// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"
#include "foundation/ZqLogger.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// Turns an item into the content that the feature steps read, then files the result. A remote
// address is sorted by host and extension, since nothing has been loaded yet; a local item is
// sorted by the type recorded with its bytes. Results are left in the shared state, and
// runImportSteps() checks afterwards that data is there. finishImport() runs last, after the found
// values were applied.
void ZRImportOperationRun::processRemoteContent()
{
    if (!d.url)
        return;
    // This host is read as a PDF whatever the path ends in.
    if (d.url->host() == "localhost"_L1) {
        loadDataFromURL(*d.url, ZRImportTypes::Kind::pdf);
        return;
    }
    // path() leaves out the query, so an address ending in /scan.pdf?x=1 still gives "pdf".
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
    // Bytes set through setImportData() are already in d.data, so having no file here is no error
    // yet.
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
    // The first match wins, so the order of these tests decides for a type that conforms to more
    // than one kind.
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::pdf)) {
        processPDFContent();
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::html)) {
        convertHTMLToPDF(QVariant(*d.data));
        return;
    }
    if (ZRImportTypes::conforms(type, ZRImportTypes::Kind::xml)) {
        processXMLContent();
        return;
    }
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

void ZRImportOperationRun::finishImport()
{
    if (!d.doc)
        return;
    d.privateMOC->performAndWait([&] {
        if (!d.context.isRemoteURL && d.doc->urlString().isEmpty() && d.assetOriginal)
            d.doc->setUrlString(QUrl::fromLocalFile(*d.assetOriginal).toString());
    });
    storeAssets();
    // Cleared only once the files are stored; handleSuccessfulImport() then saves the change. If
    // storing throws, handleCancellation() clears the flag on a document that stays.
    d.privateMOC->performAndWait([&] { d.doc->setBusy(false); });
}
