// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The names of the application-wide notifications; each text equals its constant's name.
inline const QString zq_didImportItem = QStringLiteral("zq_didImportItem");
// Observers and posts meet by this text, not by the constant's address, so two constants with
// equal text would share their observers.
inline const QString zq_didChangeSearchString = QStringLiteral("zq_didChangeSearchString");
// Being inline, each name is one object for the whole program, however many sources include the
// header; a plain const would give each source its own copy.
inline const QString zq_willUpdateWatchedFoldersList = QStringLiteral("zq_willUpdateWatchedFoldersList");
inline const QString zq_didChangeDocumentCount = QStringLiteral("zq_didChangeDocumentCount");
inline const QString zq_shouldCheckDocumentCount = QStringLiteral("zq_shouldCheckDocumentCount");
inline const QString zq_didChangeCurrencyUsed = QStringLiteral("zq_didChangeCurrencyUsed");
inline const QString zq_shouldUpdateView = QStringLiteral("zq_shouldUpdateView");
inline const QString zq_shouldUpdateBadge = QStringLiteral("zq_shouldUpdateBadge");
inline const QString zq_shouldUpdatePDFView = QStringLiteral("zq_shouldUpdatePDFView");
inline const QString zq_shouldUpdateConfirmButton = QStringLiteral("zq_shouldUpdateConfirmButton");
inline const QString zq_shouldUpdateProgressUI = QStringLiteral("zq_shouldUpdateProgressUI");
inline const QString zq_shouldUpdateValueHighlights = QStringLiteral("zq_shouldUpdateValueHighlights");
inline const QString zq_shouldSaveDocument = QStringLiteral("zq_shouldSaveDocument");
// QStringLiteral lays the text out at compile time, so building and copying these strings
// allocates no memory for the characters.
inline const QString zq_shouldUpdateTableCell = QStringLiteral("zq_shouldUpdateTableCell");
inline const QString zq_shouldSelectDocumentByUID = QStringLiteral("zq_shouldSelectDocumentByUID");
inline const QString zq_shouldPerformPayment = QStringLiteral("zq_shouldPerformPayment");
inline const QString zq_didFinishStartupSync = QStringLiteral("zq_didFinishStartupSync");
inline const QString zq_didUpdateRecords = QStringLiteral("zq_didUpdateRecords");
inline const QString zq_didChangeRevisionSafetyMode = QStringLiteral("zq_didChangeRevisionSafetyMode");
inline const QString zq_didUpdateDocumentsSelection = QStringLiteral("zq_didUpdateDocumentsSelection");
// This text is also the beginning of zq_shouldUpdateTreeCell, yet the two do not mix: the center
// compares whole names, case included.
inline const QString zq_shouldUpdateTree = QStringLiteral("zq_shouldUpdateTree");
inline const QString zq_shouldUpdateTreeCell = QStringLiteral("zq_shouldUpdateTreeCell");
inline const QString zq_shouldSelectTreeNode = QStringLiteral("zq_shouldSelectTreeNode");
// No text here may be empty, because the center treats an empty name as a request to observe every
// notification.
inline const QString zq_setTreeNodeTitle = QStringLiteral("zq_setTreeNodeTitle");
inline const QString zq_showTreeItemPopover = QStringLiteral("zq_showTreeItemPopover");
inline const QString zq_didUpdateTreeNodeSelection = QStringLiteral("zq_didUpdateTreeNodeSelection");
inline const QString zq_shouldSelectFilter = QStringLiteral("zq_shouldSelectFilter");
// The compiler does not check that constant and text agree, so rename both together.
inline const QString zq_startWebServer = QStringLiteral("zq_startWebServer");
