// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaObject>

class ZRLibraryDocumentEvents;
class ZRTreeRefresh;

// Makes the tree follow its library's document events: changed records rebuild it after their burst,
// changed or removed documents at once, changed counts recount its badges. Answers the connections,
// which end with either object.
QList<QMetaObject::Connection> zrFollowDocumentEvents(ZRLibraryDocumentEvents *events,
                                                      ZRTreeRefresh *refresh);
