// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QMimeData;
class QObject;
class ZRDorvaneLibrary;

// The PDF bytes of the first local PDF or picture file a drag carries (a picture becomes a one-page PDF),
// with the file's name without its extension; none when it carries no readable one.
struct ZRDroppedFile {
    QByteArray pdf;
    QString name;
};

std::optional<ZRDroppedFile> zrReadDroppedFile(const QMimeData &data);

// Stores the dropped file as the file of the document uid through the library's import queue; a failure
// is told to the user once it is known (context: what must still exist for that). False when nothing
// readable was dropped or nothing could be queued. Main thread.
bool zrTakeDroppedFile(const QMimeData &data,
                       const std::shared_ptr<ZRDorvaneLibrary> &library,
                       const QString &uid,
                       QObject *context);
