// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/PasteboardHelper.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqPasteboardTypes.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Data formats read as a new document's file, with the type identifier the import module takes.
struct DataType {
    QString mimeType;
    QString typeIdentifier;
};

const QList<DataType> &dataTypes()
{
    static const QList<DataType> types{{u"application/pdf"_s, u"com.adobe.pdf"_s},
                                       {u"image/png"_s, u"public.png"_s},
                                       {u"image/tiff"_s, u"public.tiff"_s},
                                       {u"image/jpeg"_s, u"public.jpeg"_s}};
    return types;
}

// Local files and folders only: another machine's address never becomes a path read here.
QList<QUrl> localFiles(const QMimeData &data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    const QList<QUrl> urls = data.urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            files.append(url);
    }
    return files;
}

} // namespace

const QStringList &PasteboardHelper::supportedPasteboardTypes()
{
    // Mail messages dropped from a mail client come as a whole message besides the shared formats.
    static const QStringList types = zqSupportedPasteboardTypes + QStringList{u"message/rfc822"_s};
    return types;
}

bool PasteboardHelper::containsSupportedType(const QMimeData &data)
{
    const QStringList formats = data.formats();
    for (const QString &format : formats) {
        if (supportedPasteboardTypes().contains(format))
            return true;
    }
    return false;
}

bool PasteboardHelper::read(const QMimeData &data,
                            const std::shared_ptr<ZRDorvaneLibrary> &library,
                            const std::optional<QString> &existingObjectUID)
{
    ZqLibraryImport *module = library ? library->importModule() : nullptr;
    if (!module) {
        zqLogWarning(u"#import No library to import the dropped items into"_s);
        return false;
    }
    if (existingObjectUID) {
        zqLogInfo(u"#import Adding dropped items to an existing document is not offered"_s);
        return false;
    }
    const QList<QUrl> files = localFiles(data);
    if (!files.isEmpty()) {
        zqLogInfo(u"#import Dropped files: %1"_s.arg(files.size()));
        module->addImport(files);
        return true;
    }
    for (const DataType &type : dataTypes()) {
        if (!data.hasFormat(type.mimeType))
            continue;
        const QByteArray bytes = data.data(type.mimeType);
        if (bytes.isEmpty())
            continue;
        zqLogInfo(u"#import Dropped data of type "_s + type.typeIdentifier);
        module->addImportWithData(bytes, type.typeIdentifier);
        return true;
    }
    zqLogInfo(u"#import Nothing readable among the dropped types: "_s + data.formats().join(u", "_s));
    return false;
}
