// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QObject;
class QSettings;
class ZRDocumentListViewController;
class ZRDorvaneLibrary;

// The list controller a library window shows for a document node: the table variant when the integer
// user default "ViewMode" is 1, the list otherwise. It has the library and the user defaults (null: the
// application's, held by the list) and is not yet shown. Main thread.
ZRDocumentListViewController *zrMakeDocumentListController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                           QSettings *defaults,
                                                           QObject *parent = nullptr);

// Makes the document list, in both its forms, what the library windows' destination view managers show
// for document nodes, and tears a retired one down. The lists keep their sort order and divider in the
// user defaults, which the caller owns and keeps for as long as lists are made. Called once at start-up.
// The panes beside the list register on their own (list/ui/ZRDocumentListPanes.h).
void zrRegisterDocumentListDestinations(QSettings *defaults);
