// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportSettingsModel.h"

#include "export/ZRExportLibrary.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/LocalSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace
{

// Keeps a working copy of the export options between one read of the library's settings record and
// one write back to it. A single table ties each flag to its key, its getter and setter on the
// record, and its fallback; the constructor, store() and key() all work from it, so a flag needs
// no code of its own there. The setters touch only the copy and emit changed(). store() fetches
// the record again, compares it with the copy and saves only when something differs.
struct FlagField {
    ZRExportSettingsModel::Flag flag;
    const char *key;
    bool (LocalSchema::*get)() const;
    void (LocalSchema::*set)(bool);
    // What the option reads as without a record.
    bool fallback;
};

using Flag = ZRExportSettingsModel::Flag;

// clang-format off
constexpr std::array<FlagField, 13> flagFields{{
    {Flag::pdf,             "lExportPDF",                  &LocalSchema::lExportPDF,                  &LocalSchema::setLExportPDF,                  false},
    {Flag::pdfFormatted,    "lExportPDFFormatted",         &LocalSchema::lExportPDFFormatted,         &LocalSchema::setLExportPDFFormatted,         false},
    {Flag::placeholderPdf,  "lExportCreatePlaceholderPDF", &LocalSchema::lExportCreatePlaceholderPDF, &LocalSchema::setLExportCreatePlaceholderPDF, false},
    {Flag::originals,       "lExportOriginal",             &LocalSchema::lExportOriginal,             &LocalSchema::setLExportOriginal,             false},
    {Flag::xls,             "lExportXLS",                  &LocalSchema::lExportXLS,                  &LocalSchema::setLExportXLS,                  false},
    {Flag::xlsGrouped,      "lExportXLSGrouped",           &LocalSchema::lExportXLSGrouped,           &LocalSchema::setLExportXLSGrouped,           false},
    {Flag::sign,            "lExportSign",                 &LocalSchema::lExportSign,                 &LocalSchema::setLExportSign,                 false},
    {Flag::csv,             "lExportCSV",                  &LocalSchema::lExportCSV,                  &LocalSchema::setLExportCSV,                  false},
    {Flag::json,            "lExportJSON",                 &LocalSchema::lExportJSON,                 &LocalSchema::setLExportJSON,                 false},
    {Flag::datev,           "lExportDATEV",                &LocalSchema::lExportDATEV,                &LocalSchema::setLExportDATEV,                false},
    {Flag::zip,             "lExportZIP",                  &LocalSchema::lExportZIP,                  &LocalSchema::setLExportZIP,                  false},
    {Flag::createFolder,    "lExportCreateFolder",         &LocalSchema::lExportCreateFolder,         &LocalSchema::setLExportCreateFolder,         true},
    {Flag::showDestination, "lExportShowDestination",      &LocalSchema::lExportShowDestination,      &LocalSchema::setLExportShowDestination,      false},
}};

// clang-format on

const FlagField &fieldOf(Flag flag)
{
    // The enumerator's number is the row number, so the table must keep the order of Flag:
    // Flag::xls is 4 and finds the fifth row. A flag added to the enum needs its row at the same
    // place, or key() answers with another flag's key.
    return flagFields.at(static_cast<std::size_t>(flag));
}

// The formats, any of which makes an export worth starting.
constexpr std::array<Flag, 6> formatFlags{Flag::pdf,
                                          Flag::originals,
                                          Flag::xls,
                                          Flag::json,
                                          Flag::datev,
                                          Flag::csv};

} // namespace

class ZRExportSettingsModelPrivate
{
public:
    // Weak, so that an open dialog does not keep a closed library alive; each use locks it anew.
    std::weak_ptr<ZRExportLibrary> library;
    // Set once by the constructor. While it is false the flags hold fallbacks, not the user's
    // choices, and store() refuses to write them even if a record has turned up since.
    bool hasSettings = false;
    // Holds every flag of the table once the constructor has run, which is what lets flag() and
    // store() use at() without a check.
    std::map<Flag, bool> flags;
    ZRExportSettingsModel::PdfMode pdfMode = ZRExportSettingsModel::PdfMode::perDocument;
    std::optional<ZqJsonValue> storedColumns;
    // Empty means the columns were not touched and store() leaves them alone. An empty array is an
    // edit like any other and is written.
    std::optional<ZqJsonValue::Array> editedColumns;
};

ZRExportSettingsModel::ZRExportSettingsModel(std::weak_ptr<ZRExportLibrary> library, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRExportSettingsModelPrivate>())
{
    d->library = std::move(library);
    const std::shared_ptr<ZRExportLibrary> open = d->library.lock();
    const std::optional<LocalSchema> local = open ? open->settingsLocal() : std::nullopt;
    d->hasSettings = local.has_value();
    // Without a record only createFolder comes out true. All formats are then off, so canExport()
    // starts out false.
    for (const FlagField &field : flagFields)
        d->flags[field.flag] = local ? ((*local).*field.get)() : field.fallback;
    if (local) {
        // Any stored number other than 1 reads as perDocument. A record holding 5 would show as
        // perDocument, and store() would then write 0, because 5 differs from it.
        d->pdfMode =
            local->lExportPDFMode() == qint16(PdfMode::combined) ? PdfMode::combined : PdfMode::perDocument;
        d->storedColumns = local->zqExportColumns();
    }
}

ZRExportSettingsModel::~ZRExportSettingsModel() = default;

bool ZRExportSettingsModel::hasSettings() const
{
    return d->hasSettings;
}

bool ZRExportSettingsModel::flag(Flag flag) const
{
    return d->flags.at(flag);
}

void ZRExportSettingsModel::setFlag(Flag flag, bool on)
{
    // An unchanged value emits nothing, so a control that sets its own state again while handling
    // changed() does not start another round.
    if (d->flags.at(flag) == on)
        return;
    d->flags[flag] = on;
    Q_EMIT changed();
}

ZRExportSettingsModel::PdfMode ZRExportSettingsModel::pdfMode() const
{
    return d->pdfMode;
}

void ZRExportSettingsModel::setPdfMode(PdfMode mode)
{
    if (d->pdfMode == mode)
        return;
    d->pdfMode = mode;
    Q_EMIT changed();
}

std::optional<ZqJsonValue> ZRExportSettingsModel::storedColumns() const
{
    return d->storedColumns;
}

void ZRExportSettingsModel::setColumns(const ZqJsonValue::Array &columns)
{
    // Kept apart from the stored list: storedColumns() goes on returning the old one until store()
    // has run. Unlike the other setters this one does not compare, so an equal list emits
    // changed() too.
    d->editedColumns = columns;
    Q_EMIT changed();
}

bool ZRExportSettingsModel::canExport() const
{
    // With only pdfFormatted, sign and zip on, the answer is false: they refine or wrap a format
    // and are not in formatFlags.
    return std::any_of(formatFlags.begin(), formatFlags.end(), [this](Flag format) { return flag(format); });
}

bool ZRExportSettingsModel::store()
{
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    ManagedObjectContext *context = library ? library->context() : nullptr;
    std::optional<LocalSchema> local = context ? library->settingsLocal() : std::nullopt;
    if (!d->hasSettings || !local) {
        zqLogInfo(u"#export the library has gone; the dialog's options are not stored"_s);
        return false;
    }
    // The choices kept for the next export are no edit of the library: Undo passes them by.
    const ZqUndoRegistrationOff notUndone(context->undoManager());
    // The guard above lives until the function returns, so the save at the end runs under it as
    // well.
    bool written = false;
    for (const FlagField &field : flagFields) {
        // The comparison is with the record as it is now, not as it was read. If an option was
        // read as off and has been turned on elsewhere since, the dialog's value wins and it is
        // written as off.
        const bool value = d->flags.at(field.flag);
        if (((*local).*field.get)() != value) {
            ((*local).*field.set)(value);
            written = true;
        }
    }
    if (local->lExportPDFMode() != qint16(d->pdfMode)) {
        local->setLExportPDFMode(qint16(d->pdfMode));
        written = true;
    }
    if (d->editedColumns) {
        const ZqJsonValue columns(*d->editedColumns);
        // A record without columns compares unequal to every list, even an empty one, so a first
        // edit is written in any case.
        if (local->zqExportColumns() != std::optional<ZqJsonValue>(columns)) {
            local->setZqExportColumns(columns);
            written = true;
        }
        // From here the list counts as stored: storedColumns() returns it, and a later store()
        // does not treat it as an edit again.
        d->storedColumns = columns;
        d->editedColumns.reset();
    }
    // Nothing differed, so the save is skipped, and with it a needless sync transaction. That
    // counts as success.
    if (!written)
        return true;
    if (!zqSaveAndHandleError(*context)) {
        zqLogWarning(u"#export the export options could not be saved"_s);
        return false;
    }
    return true;
}

QString ZRExportSettingsModel::key(Flag flag)
{
    return QString::fromLatin1(fieldOf(flag).key);
}
