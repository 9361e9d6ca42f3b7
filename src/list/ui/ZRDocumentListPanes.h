// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

class ZRDocumentArrayController;
class ZRLibraryRecords;
class ZqViewControllerBase;

// The panes the document list shows beside it: the detail view of the one selected document, the
// empty-state placeholder of an empty list, and the dashboard for no selection or several documents.
enum class ZRDocumentListPane { detail, placeholder, dashboard };

// What a pane is made with. The detail pane is handed the uid of its document as its represented object
// (a QString; invalid when none) and fetches the document again on the library's main context whenever
// it needs it, so it never holds an object that a context reset or the library's closing frees.
struct ZRDocumentListPaneContext {
    std::shared_ptr<ZRLibraryRecords> library;      // hold it weakly
    ZRDocumentArrayController *documents = nullptr; // the list's documents and selection; outlives the pane
};

// Makes a pane; the list's destination manager owns what it answers.
using ZRDocumentListPaneMaker =
    std::function<std::unique_ptr<ZqViewControllerBase>(const ZRDocumentListPaneContext &context)>;

// Where the views that take the list's panes register their maker (the detail view, the dashboard, the
// placeholder). Process-wide; lists set up later use it. An empty maker puts the stand-in back, which
// names what the pane stands for. Main thread.
void zrRegisterDocumentListPane(ZRDocumentListPane pane, ZRDocumentListPaneMaker maker);

// Makes the pane with its registered maker, else with the stand-in's.
std::unique_ptr<ZqViewControllerBase> zrMakeDocumentListPane(ZRDocumentListPane pane,
                                                             const ZRDocumentListPaneContext &context);
