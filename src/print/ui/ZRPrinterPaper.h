// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintPaper.h"

#include <QString>

// The paper of the default printer, or the locale's paper on a machine without printers. Main thread.
QPPrintPaper zrPrinterDefaultPaper();
