// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportOptions.h"

#include "model/LocalSchema.h"

// Copies the report options field by field between this value and the library's local settings.
// The two methods mirror each other, so a new option needs a line in both: without one here it
// falls back to its default on every load.
ZRReportOptions ZRReportOptions::fromSettings(const LocalSchema &local)
{
    ZRReportOptions options;
    options.titleString = local.lReportTitle();
    options.showSign = local.lReportSign();
    options.showSum = local.lReportSum();
    options.showLandscape = local.lReportLandscape();
    options.attach = local.lReportAttach();
    options.attachFormatted = local.lReportAttachFormatted();
    return options;
}

void ZRReportOptions::store(LocalSchema &local) const
{
    local.setLReportTitle(titleString);
    local.setLReportSum(showSum);
    local.setLReportLandscape(showLandscape);
    local.setLReportSign(showSign);
    local.setLReportAttach(attach);
    local.setLReportAttachFormatted(attachFormatted);
}
