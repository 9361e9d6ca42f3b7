// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCopyFlow.h"

#include "create/StateCreate.h"
#include "create/ui/ZqLibraryCreateDialog.h"
#include "foundation/ZqLocalizedString.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqStorage.h"

#include <QFileInfo>
#include <QPointer>

// Proposes a name for the copy and hands the duplicate dialog two callbacks, one reporting the
// library's folder and one turning the confirmed choices into a running job. Both hold the library
// weakly, so a dialog left open does not keep it alive.
QString zqProposedCopyName(const std::optional<QUrl> &libraryUrl)
{
    const QFileInfo library(libraryUrl && libraryUrl->isLocalFile() ? libraryUrl->toLocalFile()
                                                                    : QStringLiteral("Dorvane Kestrum"));
    const QString extension = library.suffix();
    // Only the last suffix counts as the extension: "Tax.2024.lib" gives "Tax.2024" and "lib", and
    // the appendix goes between them.
    const QString name = extension.isEmpty() ? library.fileName() : library.completeBaseName();
    const QString proposed = name + u' ' + zqLocalized(QStringLiteral("save.copy.appendix"));
    return extension.isEmpty() ? proposed : proposed + u'.' + extension;
}

void zqSaveCopyAs(const std::shared_ptr<ZRDorvaneLibrary> &library,
                  bool isFolder,
                  QWidget *parent,
                  ZqLibraryCopyJob::OpenLibrary openLibrary,
                  LibraryCopyPrompts prompts)
{
    if (!library || library->libraryState() != LibraryState::ready)
        return;
    const std::shared_ptr<ZqStorage> storage = library->storage();
    // The dialog learns only whether there is a key, not the key itself; a library without storage
    // counts as unencrypted.
    const bool encrypted = storage && storage->encryptionKey().has_value();
    const std::weak_ptr<ZRDorvaneLibrary> weak = library;
    QPointer<QWidget> window(parent);
    ZqLibraryCreateDialog::shared().saveCopyAs(
        isFolder,
        encrypted,
        zqProposedCopyName(library->fileURL()),
        parent,
        [weak]() -> std::optional<QUrl> {
            const std::shared_ptr<ZRDorvaneLibrary> open = weak.lock();
            return open ? open->fileURL() : std::nullopt;
        },
        [weak, window, openLibrary, prompts](const QUrl &url, const StateCreate &state) {
            // The request is read from the state here, during the callback. No pointer to the job
            // is kept, since it schedules its own deletion in finish(), or in start() when the
            // library has gone.
            auto *job = new ZqLibraryCopyJob(weak,
                                             LibraryCopyRequest::fromState(url, state),
                                             prompts,
                                             openLibrary,
                                             window.data());
            job->start();
        });
}
