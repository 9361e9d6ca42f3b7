// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "settings/ui/LibrarySettingsPane.h"

#include <QMap>

class ZRTokenField;

// The templates tab of a library's settings: the stored templates of the export file name, the four PDF
// page corners and the bank-transfer reason, each in a token field below the palette of tokens, with a
// reset to the library's default. Main thread only.
class TemplatesSettingsPane : public LibrarySettingsPane
{
    Q_OBJECT

public:
    explicit TemplatesSettingsPane(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    // The field of a template by its title key ("s.template.export", ...).
    ZRTokenField *field(const QString &titleKey) const { return m_fields.value(titleKey); }

    ZRTokenField *palette() const { return m_palette; }

    // Puts the template of the title key back to its default.
    void resetTemplate(const QString &titleKey);

private:
    ZRTokenField *m_palette = nullptr;
    QMap<QString, ZRTokenField *> m_fields;
};
