// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeLibraryAccess.h"

#include "library/ZRLibraryCommands.h"
#include "library/ZRLibraryRecords.h"
#include "window/ui/PasteboardHelper.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// Adapts an open library to the narrow interface the tree's actions use, by forwarding each call
// to the library's records, its commands or the pasteboard helper. forLibrary is the way in: it
// looks up the records role and wraps it. The adapter keeps no state besides that role.
class DocumentLibraryAccess final : public ZRTreeLibraryAccess
{
public:
    explicit DocumentLibraryAccess(std::shared_ptr<ZRLibraryRecords> library)
        : m_library(std::move(library))
    {
    }

    ZqCoreDataManager *core() const override { return m_library->core(); }

    std::shared_ptr<ManagedObjectContext> moc() const override { return m_library->moc(); }

    bool isReady() const override { return m_library->libraryState() == LibraryState::ready; }

    void emptyTrash() override { m_library->commands().doTrashDeletePermanentlyAll(); }

    void importData(const QMimeData &data) override { PasteboardHelper::read(data, m_library, std::nullopt); }

private:
    // Shared ownership: the records live at least as long as an access to them is held.
    std::shared_ptr<ZRLibraryRecords> m_library;
};

} // namespace

std::shared_ptr<ZRTreeLibraryAccess> ZRTreeLibraryAccess::forLibrary(
    const std::shared_ptr<ZqOpenLibrary> &library)
{
    // A library without this role gives no access object, so callers have to check for null.
    std::shared_ptr<ZRLibraryRecords> records = zrLibraryRecords(library);
    if (!records)
        return nullptr;
    return std::make_shared<DocumentLibraryAccess>(std::move(records));
}

bool ZRTreeLibraryAccess::containsSupportedType(const QMimeData *data)
{
    return data && PasteboardHelper::containsSupportedType(*data);
}
