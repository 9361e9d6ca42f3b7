// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QSettings;

// Makes the document list, in both its forms, what the library windows' destination view managers show
// for document nodes, and tears a retired one down. The lists keep their sort order and divider in the
// user defaults, which the caller owns and keeps for as long as lists are made. Called once at start-up.
// The panes beside the list register on their own (list/ui/ZRDocumentListPanes.h).
void zrRegisterDocumentListDestinations(QSettings *defaults);
