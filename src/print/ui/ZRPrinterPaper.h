// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintPaper.h"

#include <QMap>
#include <QString>

#include <optional>

// The paper of the default printer, or the locale's paper on a machine without printers. Main thread.
QPPrintPaper zrPrinterDefaultPaper();

// The papers of the printer whose name equals the given one, letter case ignored, by paper key; none
// when no printer has that name.
std::optional<QMap<QString, QPPrintPaper>> zrPaperSizesAndNamesForPrinter(const QString &printerName);
