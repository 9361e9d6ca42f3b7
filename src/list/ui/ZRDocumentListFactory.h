// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QObject;
class QSettings;
class ZRDocumentListViewController;
class ZRDorvaneLibrary;

// The list controller a library window shows for a document node: the table variant when the integer
// user default "ViewMode" is 1, the list otherwise. It has the library (and the user defaults, when
// given) and is not yet shown. Main thread.
ZRDocumentListViewController *zrMakeDocumentListController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                           QSettings *defaults,
                                                           QObject *parent = nullptr);

// Makes the document list, in both its forms, what the library windows' destination view managers show
// for document nodes, and tears a retired one down. Called once at start-up.
void zrRegisterDocumentListDestinations();
