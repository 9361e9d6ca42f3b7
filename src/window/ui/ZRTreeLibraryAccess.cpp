// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeLibraryAccess.h"

#include "library/ZRDorvaneLibrary.h"

#include <QMimeData>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// The document bytes a paste may carry, in the order they are preferred.
const QStringList documentTypes{u"application/pdf"_s, u"image/png"_s, u"image/jpeg"_s, u"image/tiff"_s};

QString documentType(const QMimeData &data)
{
    for (const QString &type : documentTypes) {
        if (data.hasFormat(type))
            return type;
    }
    return {};
}

QList<QUrl> localFiles(const QMimeData &data)
{
    QList<QUrl> files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

class DocumentLibraryAccess final : public ZRTreeLibraryAccess
{
public:
    explicit DocumentLibraryAccess(std::shared_ptr<ZRDorvaneLibrary> library)
        : m_library(std::move(library))
    {
    }

    ZqCoreDataManager *core() const override { return m_library->core(); }

    std::shared_ptr<ManagedObjectContext> moc() const override { return m_library->moc(); }

    bool isReady() const override { return m_library->libraryState() == LibraryState::ready; }

    void emptyTrash() override { m_library->doTrashDeletePermanentlyAll(); }

    void importData(const QMimeData &data) override
    {
        if (const QList<QUrl> files = localFiles(data); !files.isEmpty())
            m_library->doImport(files);
        else if (const QString type = documentType(data); !type.isEmpty())
            m_library->handleData(data.data(type));
    }

private:
    std::shared_ptr<ZRDorvaneLibrary> m_library;
};

} // namespace

std::shared_ptr<ZRTreeLibraryAccess> ZRTreeLibraryAccess::forLibrary(
    const std::shared_ptr<ZqOpenLibrary> &library)
{
    auto document = std::dynamic_pointer_cast<ZRDorvaneLibrary>(library);
    if (!document)
        return nullptr;
    return std::make_shared<DocumentLibraryAccess>(std::move(document));
}

bool ZRTreeLibraryAccess::containsSupportedType(const QMimeData *data)
{
    return data && (!localFiles(*data).isEmpty() || !documentType(*data).isEmpty());
}
