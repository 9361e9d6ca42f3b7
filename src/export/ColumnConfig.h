// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

#include <optional>

// One column of the spreadsheet exports and the printed report. A plain value; any thread. The layout
// flags (fixed, col, align, sum, wrapped) always come from the built-in defaults; id, title and hidden
// are what the user keeps.
struct ColumnConfig {
    QString id;
    QString title;
    bool hidden = false;
    bool fixed = false;
    // Width factor: the workbook makes the column col x 12 characters wide.
    std::optional<int> col;
    // 0 left, 1 right.
    std::optional<int> align;
    std::optional<bool> sum;
    std::optional<bool> wrapped;

    friend bool operator==(const ColumnConfig &, const ColumnConfig &) = default;

    // The stored form: "id", "title", "hidden", "fixed" always; the optional keys only when set.
    ZqJsonValue::Object dictionary() const;
    // None unless "id" and "title" are texts; other keys of the wrong kind count as absent.
    static std::optional<ColumnConfig> fromDictionary(const ZqJsonValue &dictionary);
};
