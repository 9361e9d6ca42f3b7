// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

// The names of the commands that menus, windows, views and the library pass between them (an action's
// name is the text a menu item and its target agree on, "doExport:"). A name used in more than one file
// is written here once, so that a misspelt name fails to compile instead of leaving a menu item that
// nothing answers. Each constant is its text without the closing colon.
namespace ZqAction
{

inline constexpr QLatin1StringView copy{"copy:"};
inline constexpr QLatin1StringView cut{"cut:"};
inline constexpr QLatin1StringView doAddCategory{"doAddCategory:"};
inline constexpr QLatin1StringView doAddSender{"doAddSender:"};
inline constexpr QLatin1StringView doAddTag{"doAddTag:"};
inline constexpr QLatin1StringView doArchiveCategories{"doArchiveCategories:"};
inline constexpr QLatin1StringView doArchiveContacts{"doArchiveContacts:"};
inline constexpr QLatin1StringView doArchiveTags{"doArchiveTags:"};
inline constexpr QLatin1StringView doConfirm{"doConfirm:"};
inline constexpr QLatin1StringView doConfirmAndPaid{"doConfirmAndPaid:"};
inline constexpr QLatin1StringView doDeleteFromContextMenu{"doDeleteFromContextMenu:"};
inline constexpr QLatin1StringView doDuplicateEntry{"doDuplicateEntry:"};
inline constexpr QLatin1StringView doEmptyTrash{"doEmptyTrash:"};
inline constexpr QLatin1StringView doExport{"doExport:"};
inline constexpr QLatin1StringView doFlag{"doFlag:"};
inline constexpr QLatin1StringView doImport{"doImport:"};
inline constexpr QLatin1StringView doImportFolder{"doImportFolder:"};
inline constexpr QLatin1StringView doImportFromScanner{"doImportFromScanner:"};
inline constexpr QLatin1StringView doImportFromScannerWithFileMode{"doImportFromScannerWithFileMode:"};
inline constexpr QLatin1StringView doImportMenu{"doImportMenu:"};
inline constexpr QLatin1StringView doJournalView{"doJournalView:"};
inline constexpr QLatin1StringView doMenuCredit{"doMenuCredit:"};
inline constexpr QLatin1StringView doMenuDebit{"doMenuDebit:"};
inline constexpr QLatin1StringView doMenuDocument{"doMenuDocument:"};
inline constexpr QLatin1StringView doMenuOpenFiles{"doMenuOpenFiles:"};
inline constexpr QLatin1StringView doMenuOpenOriginalFiles{"doMenuOpenOriginalFiles:"};
inline constexpr QLatin1StringView doMenuOpenOriginalSourceFiles{"doMenuOpenOriginalSourceFiles:"};
inline constexpr QLatin1StringView doMenuPaid{"doMenuPaid:"};
inline constexpr QLatin1StringView doMenuPaidToday{"doMenuPaidToday:"};
inline constexpr QLatin1StringView doMenuShowOriginalSourceFiles{"doMenuShowOriginalSourceFiles:"};
inline constexpr QLatin1StringView doMergeDocuments{"doMergeDocuments:"};
inline constexpr QLatin1StringView doMoveDown{"doMoveDown:"};
inline constexpr QLatin1StringView doMoveUp{"doMoveUp:"};
inline constexpr QLatin1StringView doNewEntry{"doNewEntry:"};
inline constexpr QLatin1StringView doOpenImportHelpPage{"doOpenImportHelpPage:"};
inline constexpr QLatin1StringView doPDFAppend{"doPDFAppend:"};
inline constexpr QLatin1StringView doPDFPageMoveDown{"doPDFPageMoveDown:"};
inline constexpr QLatin1StringView doPDFPageMoveUp{"doPDFPageMoveUp:"};
inline constexpr QLatin1StringView doPDFPageRemove{"doPDFPageRemove:"};
inline constexpr QLatin1StringView doPDFPageRotateLeft{"doPDFPageRotateLeft:"};
inline constexpr QLatin1StringView doPDFPageRotateRight{"doPDFPageRotateRight:"};
inline constexpr QLatin1StringView doPDFRemove{"doPDFRemove:"};
inline constexpr QLatin1StringView doPrint{"doPrint:"};
inline constexpr QLatin1StringView doPrintDashboard{"doPrintDashboard:"};
inline constexpr QLatin1StringView doPrintDocuments{"doPrintDocuments:"};
inline constexpr QLatin1StringView doPrintFormatted{"doPrintFormatted:"};
inline constexpr QLatin1StringView doRenameFromMenu{"doRenameFromMenu:"};
inline constexpr QLatin1StringView doReport{"doReport:"};
inline constexpr QLatin1StringView doResetRecentList{"doResetRecentList:"};
inline constexpr QLatin1StringView doSaveCopyTo{"doSaveCopyTo:"};
inline constexpr QLatin1StringView doSaveCopyToFolder{"doSaveCopyToFolder:"};
inline constexpr QLatin1StringView doSaveDashboardAsPDF{"doSaveDashboardAsPDF:"};
inline constexpr QLatin1StringView doSearchHelp{"doSearchHelp:"};
inline constexpr QLatin1StringView doShare{"doShare:"};
inline constexpr QLatin1StringView doShowAboutWindow{"doShowAboutWindow:"};
inline constexpr QLatin1StringView doShowByDocumentDate{"doShowByDocumentDate:"};
inline constexpr QLatin1StringView doShowByPaymentDate{"doShowByPaymentDate:"};
inline constexpr QLatin1StringView doShowHelp{"doShowHelp:"};
inline constexpr QLatin1StringView doShowLibrarySettings{"doShowLibrarySettings:"};
inline constexpr QLatin1StringView doShowSearch{"doShowSearch:"};
inline constexpr QLatin1StringView doShowSearchUsingClipboard{"doShowSearchUsingClipboard:"};
inline constexpr QLatin1StringView doShowWebApp{"doShowWebApp:"};
inline constexpr QLatin1StringView doSortAscending{"doSortAscending:"};
inline constexpr QLatin1StringView doSortByCategory{"doSortByCategory:"};
inline constexpr QLatin1StringView doSortByCurrency{"doSortByCurrency:"};
inline constexpr QLatin1StringView doSortByDate{"doSortByDate:"};
inline constexpr QLatin1StringView doSortByGross{"doSortByGross:"};
inline constexpr QLatin1StringView doSortByPaymentDate{"doSortByPaymentDate:"};
inline constexpr QLatin1StringView doSortByProvider{"doSortByProvider:"};
inline constexpr QLatin1StringView doSortByUpdated{"doSortByUpdated:"};
inline constexpr QLatin1StringView doSortDescending{"doSortDescending:"};
inline constexpr QLatin1StringView doStopImport{"doStopImport:"};
inline constexpr QLatin1StringView doSync{"doSync:"};
inline constexpr QLatin1StringView doSyncFull{"doSyncFull:"};
inline constexpr QLatin1StringView doToggleArchive{"doToggleArchive:"};
inline constexpr QLatin1StringView doToggleArchiveVisibility{"doToggleArchiveVisibility:"};
inline constexpr QLatin1StringView doTrash{"doTrash:"};
inline constexpr QLatin1StringView doTrashDeletePermanently{"doTrashDeletePermanently:"};
inline constexpr QLatin1StringView doTrashRestore{"doTrashRestore:"};
inline constexpr QLatin1StringView doUnconfirm{"doUnconfirm:"};
inline constexpr QLatin1StringView doUpdateViewMode{"doUpdateViewMode:"};
inline constexpr QLatin1StringView moveDown{"moveDown:"};
inline constexpr QLatin1StringView moveUp{"moveUp:"};
inline constexpr QLatin1StringView paste{"paste:"};
inline constexpr QLatin1StringView performClose{"performClose:"};
inline constexpr QLatin1StringView redo{"redo:"};
inline constexpr QLatin1StringView selectAll{"selectAll:"};
inline constexpr QLatin1StringView setPDFDisplayModeSingle{"setPDFDisplayModeSingle:"};
inline constexpr QLatin1StringView undo{"undo:"};

} // namespace ZqAction
