// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QSettings;

// Makes the document detail view the pane the document lists show beside them for one selected document.
// defaults: the user defaults of the PDF view, owned by the caller for as long as lists are made. Main
// thread, at start-up.
void zrRegisterDetailPane(QSettings *defaults);
