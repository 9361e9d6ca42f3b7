// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoPanelList.h"

#include "detail/ui/InfoDate.h"
#include "detail/ui/InfoPayment.h"
#include "detail/ui/InfoReference.h"
#include "detail/ui/ZRInfoBank.h"
#include "detail/ui/ZRInfoCategory.h"
#include "detail/ui/ZRInfoContact.h"
#include "detail/ui/ZRInfoDebug.h"
#include "detail/ui/ZRInfoGross.h"
#include "detail/ui/ZRInfoID.h"
#include "detail/ui/ZRInfoInOutDoc.h"
#include "detail/ui/ZRInfoNotes.h"
#include "detail/ui/ZRInfoTags.h"
#include "detail/ui/ZRInfoTaxValues.h"
#include "detail/ui/ZRInfoTitle.h"
#include "library/ZRLibraryRecords.h"

// Picks the sidebar's panels for one document and returns them in display order. Each append line
// creates its panel only when its condition holds, gives it the library and adds it at the end, so
// the order of these lines is the order of the list. The conditions combine the settings'
// switches, the document's kind and the debug flag.
ZqListedView::Controllers zrInfoPanels(const DocumentSchema &document,
                                       const std::optional<SettingsSchema> &settings,
                                       const std::shared_ptr<ZRLibraryRecords> &library,
                                       bool debug)
{
    ZqListedView::Controllers panels;
    const auto append = [&]<typename Panel>(bool shown) -> Panel * {
        // A panel left out gives null, so a caller that configures its panel tests the pointer
        // first, as for the identifier.
        if (!shown)
            return nullptr;
        Panel *panel = ZqViewControllerBase::create<Panel>();
        panel->setOwnLibrary(zrOpenLibrary(library));
        panels.emplace_back(panel);
        return panel;
    };
    const auto shows = [&](bool (SettingsSchema::*setting)() const) {
        // No settings record counts as all switches off: without debug, a plain document then gets
        // two panels, kind and date, and another one gets the gross panel as well.
        return settings && ((*settings).*setting)();
    };
    // A plain document gets no gross, tax, payment or bank panel, whatever the settings say.
    const bool plain = document.zqIsDocument();
    append.operator()<ZRInfoInOutDoc>(true);
    append.operator()<InfoReference>(shows(&SettingsSchema::sShowReference));
    append.operator()<ZRInfoTitle>(shows(&SettingsSchema::sShowTitle));
    append.operator()<InfoDate>(true);
    append.operator()<ZRInfoGross>(!plain);
    append.operator()<ZRInfoTaxValues>(!plain && shows(&SettingsSchema::sShowTax));
    append.operator()<ZRInfoContact>(shows(&SettingsSchema::sShowContact));
    append.operator()<ZRInfoCategory>(shows(&SettingsSchema::sShowCategory));
    append.operator()<ZRInfoTags>(shows(&SettingsSchema::sShowTag));
    append.operator()<ZRInfoNotes>(shows(&SettingsSchema::sShowNotes));
    append.operator()<InfoPayment>(!plain && shows(&SettingsSchema::sShowPayment));
    append.operator()<ZRInfoBank>(!plain && shows(&SettingsSchema::sShowBank));
    if (ZRInfoID *identifier = append.operator()<ZRInfoID>(shows(&SettingsSchema::sShowID)))
        identifier->setShowsDates(debug);
    append.operator()<ZRInfoDebug>(debug);
    return panels;
}
