// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExport.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ZRExportLibrary.h"
#include "export/ZRTemplateDefaults.h"
#include "foundation/ZRUndoManager.h"
#include "platform/store/ManagedObjectContext.h"

// Reads the library's settings and turns them into plain values that a row, a PDF or a whole run
// can work from. exportPositions() is the full path: exportRequest() remembers the file name, then
// collects options, table, folders and corner lines, and the result is moved into a ZRExportRun.
// The methods build on one another and each locks the library for itself; a caller that still
// holds its own lock keeps the library alive through such nested calls.
ZRExport::ZRExport(std::weak_ptr<ZRExportLibrary> library)
    : m_library(std::move(library))
{
}

ZqJsonValue::Array ZRExport::exportColumns() const
{
    const std::shared_ptr<ZRExportLibrary> library = m_library.lock();
    if (!library)
        return {};
    if (const std::optional<LocalSchema> local = library->settingsLocal()) {
        const std::optional<ZqJsonValue> stored = local->zqExportColumns();
        // The editors store merged lists, so a stored one is used as it is.
        if (stored && stored->isArray() && !stored->array().empty()
            && std::all_of(stored->array().begin(), stored->array().end(), [](const ZqJsonValue &entry) {
                   // One entry that is no object rejects the whole stored list: nine dictionaries
                   // and one string lead to the default columns, not to nine columns.
                   return entry.isObject();
               }))
            return stored->array();
    }
    // Reached when the local settings are missing, or when the stored value is absent, no array,
    // empty or holds an entry that is no object.
    ColumnsConfigViewModel model(m_library);
    model.loadColumns(std::nullopt);
    return model.columnDictionaries();
}

QStringList ZRExport::visibleColumnTitles() const
{
    return ZRExportTable::visibleTitles(exportColumns());
}

std::optional<ZRExportTable> ZRExport::exportTable() const
{
    const std::shared_ptr<ZRExportLibrary> library = m_library.lock();
    if (!library)
        return std::nullopt;
    const std::optional<LocalSchema> local = library->settingsLocal();
    ZRExportTable table;
    // exportColumns() locks the library again, which succeeds because this method still holds it.
    // Titles and ids are then taken from this one list, so they describe the same columns.
    table.columns = exportColumns();
    table.titles = ZRExportTable::visibleTitles(table.columns);
    table.rowIds = ZRExportTable::visibleIds(table.columns);
    // Without local settings the default columns and their titles are still filled in, but hasRows
    // stays false and rowValues() then gives none.
    table.hasRows = local && !table.columns.empty();
    table.sign = local && local->lExportSign();
    // Without shared settings the tax rates stay as the table was constructed; this does not make
    // the table fail.
    if (const std::optional<SettingsSchema> share = library->settingsShare())
        table.taxRates = share->zqTaxRatesList();
    return table;
}

std::optional<QVariantList> ZRExport::rowValues(const DocumentSchema &document) const
{
    // Builds the complete table for a single document, settings and columns included, which is why
    // a loop over many documents should hold one table instead.
    const std::optional<ZRExportTable> table = exportTable();
    if (!table || !table->hasRows)
        return std::nullopt;
    return table->rowValues(document);
}

std::optional<ZRExportRequest> ZRExport::exportRequest(const QList<DocumentSchema> &documents,
                                                       const QString &destination,
                                                       bool zip)
{
    const std::shared_ptr<ZRExportLibrary> library = m_library.lock();
    if (!library)
        return std::nullopt;
    std::optional<LocalSchema> local = library->settingsLocal();
    if (!local)
        return std::nullopt;
    // Stored first, so that a run that stops early still proposes its name next time; no edit to undo.
    {
        // The guard lives only inside these braces, so it covers this one write and has ended
        // before the table is read. Without a context it is given a null manager.
        const ZqUndoRegistrationOff notUndone(library->context() ? library->context()->undoManager()
                                                                 : nullptr);
        local->setLExportFileName(ZRExportRun::baseName(destination));
    }
    std::optional<ZRExportTable> table = exportTable();
    if (!table)
        return std::nullopt;
    ZRExportRequest request;
    request.documents = documents;
    request.destination = destination;
    request.zip = zip;
    request.options = ZRExportOptions::fromSettings(*local);
    // The table is moved, so the local optional must not be read after this line.
    request.table = std::move(*table);
    request.protectedFolders = library->protectedFolders();
    request.assetLibrary = library->assetLibrary();
    request.corners = pdfCorners();
    return request;
}

ZRPdfCornerTemplates ZRExport::pdfCorners() const
{
    ZRPdfCornerTemplates corners;
    const std::shared_ptr<ZRExportLibrary> library = m_library.lock();
    // A library that has gone and a missing settings record take the same way out, with corners as
    // constructed. The default templates below apply only when a settings record exists.
    const std::optional<SettingsSchema> share = library ? library->settingsShare() : std::nullopt;
    if (!share)
        return corners;
    corners.topLeft = zqTemplateOrDefault(share->sTemplatePDFTopLeft(), defaultTemplatePDFTopLeft);
    corners.topRight = zqTemplateOrDefault(share->sTemplatePDFTopRight(), defaultTemplatePDFTopRight);
    corners.bottomLeft = zqTemplateOrDefault(share->sTemplatePDFBottomLeft(), defaultTemplatePDFBottomLeft);
    corners.bottomRight =
        zqTemplateOrDefault(share->sTemplatePDFBottomRight(), defaultTemplatePDFBottomRight);
    return corners;
}

std::optional<QString> ZRExport::pdfForPositions(const QList<DocumentSchema> &documents,
                                                 bool duplex,
                                                 bool numbers,
                                                 bool createPlaceholder,
                                                 const QString &path) const
{
    // Only tests that the library is there; the lock is released at once, and pdfCorners() takes
    // its own when it reads the templates.
    if (!m_library.lock())
        return std::nullopt;
    // An error thrown here passes straight to the caller, so a returned path means that the call
    // came back normally.
    ZRPdfExport::pdfForPositions(documents,
                                 duplex,
                                 numbers,
                                 createPlaceholder,
                                 path,
                                 pdfCorners(),
                                 ZRPdfExport::localePageSize());
    return path;
}

ZRExportReport ZRExport::exportPositions(const QList<DocumentSchema> &documents,
                                         const QString &destination,
                                         bool zip,
                                         ZRExportRun::Progress progress,
                                         const std::atomic<bool> *cancel)
{
    // Missing local settings also end here with an empty report, just as a missing library does.
    std::optional<ZRExportRequest> request = exportRequest(documents, destination, zip);
    if (!request)
        return {};
    // The cancel flag is handed on as a bare pointer, so the caller must keep it alive until the
    // run returns.
    return ZRExportRun(std::move(*request), std::move(progress), cancel).run();
}
