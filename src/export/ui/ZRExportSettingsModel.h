// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QObject>

#include <memory>
#include <optional>

class ZRExportLibrary;
class ZRExportSettingsModelPrivate;

// The export options of the library's per-machine settings record as the export dialog edits them. The
// values are read when the model is made and kept here while the user clicks: every save of the record
// becomes a sync transaction, so they are written together, in one save, by store(), which the dialog
// calls when it ends. Holds its library weakly; without library or record the options read as off
// ("Create Export Folder" as on) and nothing is stored. Main thread.
class ZRExportSettingsModel : public QObject
{
    Q_OBJECT

public:
    enum class Flag {
        pdf,
        pdfFormatted,
        placeholderPdf,
        originals,
        xls,
        xlsGrouped,
        sign,
        csv,
        json,
        datev,
        zip,
        createFolder,
        showDestination,
    };
    // lExportPDFMode: one PDF file per document, or one combined file.
    enum class PdfMode : qint16 { perDocument = 0, combined = 1 };

    explicit ZRExportSettingsModel(std::weak_ptr<ZRExportLibrary> library, QObject *parent = nullptr);
    ~ZRExportSettingsModel() override;

    // Whether the record could be read when the model was made.
    bool hasSettings() const;

    bool flag(Flag flag) const;
    void setFlag(Flag flag, bool on);
    PdfMode pdfMode() const;
    void setPdfMode(PdfMode mode);
    // The stored column list as it was read; none when nothing was stored.
    std::optional<ZqJsonValue> storedColumns() const;
    void setColumns(const ZqJsonValue::Array &columns);

    // At least one format is chosen; packaging options do not count.
    bool canExport() const;

    // Writes the changed values into the record and saves it once; nothing when nothing changed. False
    // when the library or its record has gone (the changes are dropped) or the save failed (logged; the
    // values stay in the record for the next save).
    bool store();

    // The settings key of a flag ("lExportPDF"), for logs and the names of the dialog's controls.
    static QString key(Flag flag);

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<ZRExportSettingsModelPrivate> d;
};
