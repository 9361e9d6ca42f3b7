// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class DocumentSchema;
class ManagedObjectContext;
class ZRImportSession;

// The desktop notification that tells about a finished batch: its title, subtitle and body, the uid of
// its first document (to reveal it when the notification is clicked) and a picture of that document.
struct ZRImportNotice {
    QString title;
    std::optional<QString> subtitle;
    QString body;
    QVariantMap userInfo;
    // A PNG file of the first page on white, in a folder of its own; empty without a picture.
    QString imagePath;
};

// Shows a notice; delivered is to be called once the desktop has the notice (shown or refused), and
// removes the picture then. Main thread.
using ZRImportNoticeRoute =
    std::function<void(const ZRImportNotice &notice, std::function<void()> delivered)>;

// Installed by the application; without one a notice is only logged. Main thread.
void zqSetImportNoticeRoute(ZRImportNoticeRoute route);

// The notice about the batch whose first document is given, without its picture: one document by its
// title ("Receipt Imported" without one) and its date and amount, several by their number; the observed
// folder the batch came from as the body. On the context's thread.
ZRImportNotice zqImportNoticeContent(const ZRImportSession &session,
                                     const DocumentSchema &first,
                                     ManagedObjectContext &moc);

// Sends the notice about the documents the batch imported (those of its import-group date); nothing when
// there are none. Main thread, with the main context.
void zqSendImportNotification(const ZRImportSession &session, ManagedObjectContext &moc);
