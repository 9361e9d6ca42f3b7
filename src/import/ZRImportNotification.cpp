// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportNotification.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLocked.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "import/ImageOnColor.h"
#include "import/ZRImportSession.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SourceSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The largest side of the notification's picture, in pixels.
constexpr qreal pictureSide = 256;

// Composes the desktop notice about a finished batch and hands it to the route kept in one locked,
// process-wide slot. The sender fetches the batch's documents by the session's date, takes text
// and picture from the first one, and gives the route a callback that lets go of the picture's
// folder. A picture that can't be made does not hold back the notice.
ZqLocked<ZRImportNoticeRoute> &noticeRoute()
{
    static ZqLocked<ZRImportNoticeRoute> shared;
    return shared;
}

// The first page of the document's PDF on white, written into a private folder that lives as long as the
// returned handle; none when the document has no page to draw.
std::shared_ptr<QTemporaryDir> writePicture(const DocumentSchema &document, QString *path)
{
    const std::optional<QByteArray> data = document.zqAssetData();
    if (!data || data->isEmpty())
        return nullptr;
    const std::unique_ptr<SmartPDFDocument> pdf = SmartPDFDocument::fromData(*data);
    const std::shared_ptr<SmartPDFPage> page = pdf ? pdf->smartPage(0) : nullptr;
    if (!page)
        return nullptr;
    const std::optional<QImage> picture =
        imageOnColor(page->thumbnail72DPI(QSizeF(pictureSide, pictureSide)), Qt::white);
    if (!picture)
        return nullptr;
    // QTemporaryDir deletes the folder and its contents when the last owner of the handle lets go,
    // which includes the failed return below.
    auto folder = std::make_shared<QTemporaryDir>(QDir::temp().filePath(u"dorvane-notice-XXXXXX"_s));
    const QString file = folder->filePath(u"receipt_"_s + zqNewUID() + u".png"_s);
    // The path is handed out only after the picture is saved, so on failure the caller's imagePath
    // stays empty.
    if (!folder->isValid() || !picture->save(file, "PNG")) {
        zqLogWarning(u"Failed to create notification attachment: "_s + folder->errorString());
        return nullptr;
    }
    *path = file;
    return folder;
}

} // namespace

void zqSetImportNoticeRoute(ZRImportNoticeRoute route)
{
    noticeRoute().set(std::move(route));
}

ZRImportNotice zqImportNoticeContent(const ZRImportSession &session,
                                     const DocumentSchema &first,
                                     ManagedObjectContext &moc)
{
    ZRImportNotice notice;
    if (session.importCount == 1) {
        const QString title = first.title();
        // Only a null title brings the general text; an empty one that is not null is shown as it
        // is.
        notice.title = title.isNull() ? zqLocalized(u"import.notice.oneTitle"_s) : title;
        notice.subtitle = zqLocalizedFormat(u"import.notice.subtitle"_s,
                                            {first.dateString(), first.grossWithCurrencyString()});
    } else {
        notice.title = zqLocalizedFormat(u"import.notice.manyTitle"_s, {int(session.importCount)});
    }
    if (const QString uid = first.uid(); !uid.isEmpty())
        notice.userInfo.insert(u"uid"_s, uid);
    if (session.sourceID) {
        // The body stays empty when the observed folder's record is no longer found.
        if (const std::optional<SourceSchema> source = zqGetRecord<SourceSchema>(&moc, *session.sourceID))
            notice.body = zqLocalizedFormat(u"import.notice.fromTracker"_s, {source->title()});
    }
    return notice;
}

void zqSendImportNotification(const ZRImportSession &session, ManagedObjectContext &moc)
{
    // These are the documents that carry the session's date as their import-group date, such as
    // those importRecord() stamps with it.
    const QList<DocumentSchema> documents =
        fetchDocumentsAndWait(moc, Predicate::fromFormat(u"importGroupDate == %@"_s, {session.date}));
    if (documents.isEmpty())
        return;
    ZRImportNotice notice = zqImportNoticeContent(session, documents.first(), moc);
    const std::shared_ptr<QTemporaryDir> picture = writePicture(documents.first(), &notice.imagePath);
    // Called through a copy, so the slot is not locked while the route runs. With no route, the
    // picture's handle ends with this function and its folder goes too.
    const ZRImportNoticeRoute route = noticeRoute().get();
    if (!route) {
        zqLogInfo(u"#import notice: "_s + notice.title);
        return;
    }
    // The folder, and the picture in it, goes once the desktop has read it.
    auto kept = std::make_shared<std::shared_ptr<QTemporaryDir>>(picture);
    // std::function may copy its callable, so the copies share one slot: the first call empties it
    // for all and later calls find nothing to do. If the route drops the callback uncalled, the
    // folder goes with the last copy.
    route(notice, [kept] { kept->reset(); });
}
