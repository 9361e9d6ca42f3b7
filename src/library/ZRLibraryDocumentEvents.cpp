// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRLibraryDocumentEvents.h"

#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// The document of a post: under "uid", or under "object" where the application's notification actions
// post it.
QStringList uidsOf(const ZqNotification &notification, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QVariant value = notification.userInfo.value(key);
        if (value.typeId() == QMetaType::QString)
            return {value.toString()};
    }
    return {};
}

// The import's session travels as {"date": group date, "sourceID": observed-folder record or absent}.
std::optional<ZRImportBatch> batchOf(const ZqNotification &notification)
{
    const QVariant session = notification.userInfo.value(u"session"_s);
    if (session.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap values = session.toMap();
    ZRImportBatch batch{values.value(u"date"_s).toDateTime(), std::nullopt};
    const QVariant sourceID = values.value(u"sourceID"_s);
    if (sourceID.isValid() && !sourceID.isNull())
        batch.sourceID = sourceID.toString();
    return batch;
}

} // namespace

ZRLibraryDocumentEvents::ZRLibraryDocumentEvents(QObject *parent)
    : QObject(parent)
{
    const QPointer<ZRLibraryDocumentEvents> weak(this);
    ZqOperationQueue *main = &ZqOperationQueue::mainQueue();
    m_notifications.addObserver(zq_didImportItem, main, [weak](const ZqNotification &notification) {
        const QStringList uids = uidsOf(notification, {u"docUID"_s});
        if (weak && !uids.isEmpty())
            weak->announceInserted({uids, batchOf(notification)});
    });
    m_notifications.addObserver(zq_shouldUpdateView, main, [weak](const ZqNotification &) {
        if (weak)
            weak->announceChanged({});
    });
    m_notifications.addObserver(zq_shouldSelectDocumentByUID,
                                main,
                                [weak](const ZqNotification &notification) {
                                    const QStringList uids = uidsOf(notification, {u"uid"_s, u"object"_s});
                                    if (weak && !uids.isEmpty())
                                        weak->requestSelection({uids, std::nullopt});
                                });
}

ZRLibraryDocumentEvents::~ZRLibraryDocumentEvents() = default;
