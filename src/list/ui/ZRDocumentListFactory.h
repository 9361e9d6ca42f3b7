// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QObject;
class QSettings;
class ZRDocumentListViewController;
class ZRDorvaneLibrary;

// The list controller a library window shows for a document node: the table variant when the integer
// user default "ViewMode" is 1, the list otherwise. It has the library and the user defaults and is not
// yet shown. The window's destination view manager makes one and hands it every node selection as its
// represented object. Main thread.
ZRDocumentListViewController *zrMakeDocumentListController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                           QSettings *defaults,
                                                           QObject *parent = nullptr);
