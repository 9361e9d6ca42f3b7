// SPDX-License-Identifier: AGPL-3.0-or-later
// The content steps that read text from pictures: a picture, or a PDF without a usable text layer,
// becomes a PDF whose first pages carry the recognised words.
#include "content/ContentLetters.h"
#include "content/SearchablePDF.h"
#include "content/SmartImageExtensions.h"
#include "foundation/ZqLogger.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "platform/store/ManagedObjectContext.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace
{

// Why picture bytes gave no page: too many pixels declared, a damaged picture, or no picture at all
// (a text renamed to ".jpg").
ImportError unreadablePictureError(const QByteArray &data)
{
    const std::optional<QSize> declared = smartImageSizeOfData(data);
    if (declared && qint64(declared->width()) * declared->height() > smartMaxImagePixels)
        return ImportError(ImportError::Case::imageTooLarge);
    zqLogWarning(u"#import The image could not be read"_s);
    return ImportError(ZRImportTypes::looksLikeImage(data) ? ImportError::Case::dataMissing
                                                           : ImportError::Case::contentNotOfType);
}

// Whether a JPEG's last scan runs to the end of the bytes without its end marker, as in a file cut off
// while it was copied or downloaded: the decoder fills the missing rest of the picture with grey and
// says nothing. Markers cannot occur inside a scan's coded data (a 0xFF there is followed by 0x00 or a
// restart marker), so the last start-of-scan marker is the last scan's.
bool isCutOffJpeg(const QByteArray &data)
{
    if (!data.startsWith("\xFF\xD8"))
        return false;
    const qsizetype lastScan = data.lastIndexOf("\xFF\xDA");
    return lastScan >= 0 && data.indexOf("\xFF\xD9", lastScan) < 0;
}

} // namespace

void ZRImportOperationRun::processImageContent()
{
    if (!d.data)
        throw ImportError(ImportError::Case::dataMissing);
    if (!d.uti)
        throw ImportError(ImportError::Case::utiMissing);
    const bool isPdf = ZRImportTypes::conforms(*d.uti, ZRImportTypes::Kind::pdf);
    const std::optional<SearchablePDF> searchable =
        makeSearchablePDF(*d.data,
                          isPdf ? SearchableSource::pdf : SearchableSource::image,
                          defaultPageRecognizer(),
                          [this] { return q.isCancelled() || d.libraryIsClosing(); });
    if (!searchable) {
        checkCancellation();
        // A picture is never stored as it came under the name of a PDF.
        if (!isPdf)
            throw unreadablePictureError(*d.data);
        zqLogWarning(u"#import OCR failed, keeping original image data"_s);
        if (d.doc)
            d.privateMOC->performAndWait([&] { d.doc->setOcr(false); });
        return;
    }
    if (!isPdf && isCutOffJpeg(*d.data)) {
        zqLogWarning(u"#import The JPEG picture ends before its end marker; imported as far as it goes"_s);
        tellBatch(u"import.cutOffPicture"_s, u"JPEG"_s);
    }
    d.recognisedFound = searchable->found;
    d.recognisedText = searchable->text;
    const bool recognised = searchable->recognisedPages > 0;
    // A scan in which nothing was read keeps its bytes; a picture becomes its page either way.
    if (!isPdf || recognised)
        d.data = searchable->data;
    // The document is a PDF now; the picture stays as the original file under its own type.
    d.uti = ZRImportTypes::kindName(ZRImportTypes::Kind::pdf);
    if (d.doc)
        d.privateMOC->performAndWait([&] { d.doc->setOcr(recognised); });
}

void ZRImportOperationRun::handlePDFOCRIfNeeded()
{
    // A picture was read already in its content step.
    if (d.recognisedFound)
        return;
    const QVariant text = d.context.features ? d.context.features->value(u"text"_s) : QVariant();
    const QString found = text.typeId() == QMetaType::QString ? text.toString() : QString();
    zqLogDebug(u"Result: "_s + importLetters(found));
    if (!needsTextRecognition(found))
        return;
    processImageContent();
    checkCancellation();
    if (!d.recognisedFound || !d.recognisedFound->pages || d.recognisedFound->pages->isEmpty())
        return;
    // The recognised words stand in for a text layer too short to tell anything, as the extraction tool
    // reads such a scan; the short layer's result stays only when they give none.
    std::optional<QVariantMap> shortLayerFeatures = std::move(d.context.features);
    d.context.features.reset();
    parseFeaturesIfNeeded();
    if (!d.context.features)
        d.context.features = std::move(shortLayerFeatures);
}
