// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QMenu;
class QObject;
class ZRPDFView;

// The page operations of the PDF view ("doPDFPageRotateLeft:", "doPDFPageMoveUp:", "doPDFAppend:", ...).
// Each changes the shown PDF in memory (the PDF controller's document), shows it at once and stores the
// whole PDF as the document's new file, named for the change, through the library's import queue. A store
// that fails shows the stored file again and tells the user. Nothing changes on a locked document. Main
// thread.

bool zrIsPageOperation(const QString &action);
// Whether the operation can run now: a document that is not locked, a PDF in the view, and for removing
// and moving pages at least two of them.
bool zrValidatePageOperation(ZRPDFView &view, const QString &action);
void zrPerformPageOperation(ZRPDFView &view, const QString &action, QObject *sender);

// The page an operation acts on: the page menu's page for one of its items, else the page in the middle
// of the view, which becomes the view's currentPageIndex().
int zrTargetPageIndex(ZRPDFView &view, QObject *sender);

// The page menu for the view's currentPageIndex(): its title "Page 1 of 3", moving, rotating and
// removing the page, appending a file and removing the PDF. withImages: icons on the items.
std::unique_ptr<QMenu> zrMakePageMenu(ZRPDFView &view, bool withImages);
