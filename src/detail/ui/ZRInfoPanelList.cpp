// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoPanelList.h"

#include "detail/ui/InfoReference.h"
#include "detail/ui/ZRInfoBank.h"
#include "detail/ui/ZRInfoCategory.h"
#include "detail/ui/ZRInfoContact.h"
#include "detail/ui/ZRInfoDebug.h"
#include "detail/ui/ZRInfoID.h"
#include "detail/ui/ZRInfoInOutDoc.h"
#include "detail/ui/ZRInfoNotes.h"
#include "detail/ui/ZRInfoTags.h"
#include "detail/ui/ZRInfoTitle.h"
#include "library/ZRDorvaneLibrary.h"

ZqListedView::Controllers zrInfoPanels(const DocumentSchema &document,
                                       const std::optional<SettingsSchema> &settings,
                                       const std::shared_ptr<ZRDorvaneLibrary> &library,
                                       bool debug)
{
    ZqListedView::Controllers panels;
    const auto append = [&]<typename Panel>(bool shown) {
        if (!shown)
            return;
        Panel *panel = ZqViewControllerBase::create<Panel>();
        panel->setOwnLibrary(library);
        panels.emplace_back(panel);
    };
    const auto shows = [&](bool (SettingsSchema::*setting)() const) {
        return settings && ((*settings).*setting)();
    };
    // The amount, date, contact, category, tag, payment and bank panels join this list as they come.
    Q_UNUSED(document);
    append.operator()<ZRInfoInOutDoc>(true);
    append.operator()<InfoReference>(shows(&SettingsSchema::sShowReference));
    append.operator()<ZRInfoTitle>(shows(&SettingsSchema::sShowTitle));
    append.operator()<ZRInfoContact>(shows(&SettingsSchema::sShowContact));
    append.operator()<ZRInfoCategory>(shows(&SettingsSchema::sShowCategory));
    append.operator()<ZRInfoTags>(shows(&SettingsSchema::sShowTag));
    append.operator()<ZRInfoNotes>(shows(&SettingsSchema::sShowNotes));
    append.operator()<ZRInfoBank>(!document.zqIsDocument() && shows(&SettingsSchema::sShowBank));
    append.operator()<ZRInfoID>(shows(&SettingsSchema::sShowID));
    append.operator()<ZRInfoDebug>(debug);
    return panels;
}
