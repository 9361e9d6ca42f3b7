// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/TemplatesSettingsPane.h"

#include "SettingsLibrary.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ui/ZRTokenField.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(TemplatesSettingsPaneTest, TokenFieldsStoreTheirTemplatesAndFollowTheRecord)
{
    SettingsLibrary settings;
    TemplatesSettingsPane pane(&settings.records);
    pane.show();
    ZRTokenField *exportName = pane.field(u"s.template.export"_s);
    ASSERT_NE(exportName, nullptr);
    EXPECT_EQ(exportName->storedTemplate(), settings.shared().sTemplateExport());
    ASSERT_NE(pane.palette(), nullptr);
    EXPECT_TRUE(pane.palette()->isReadOnly());
    EXPECT_FALSE(pane.palette()->chips().isEmpty());

    // A palette token pasted into the bank reason is stored at once, in one save.
    ZRTokenField *reason = pane.field(u"s.template.bankReason"_s);
    reason->setStoredTemplate({});
    pane.palette()->selectAll();
    pane.palette()->copy();
    settings.saves.clear();
    reason->paste();
    EXPECT_EQ(settings.saves.count(), 1);
    EXPECT_FALSE(settings.shared().sTemplateBankReason().isEmpty());
    EXPECT_EQ(settings.shared().sTemplateBankReason(), reason->storedTemplate());

    // A change of the record from elsewhere shows; the reset puts the default back.
    settings.records.editShared([](SettingsSchema &record) { record.setSTemplateExport({}); });
    EXPECT_TRUE(exportName->storedTemplate().isEmpty());
    pane.resetTemplate(u"s.template.export"_s);
    EXPECT_EQ(settings.shared().sTemplateExport(), defaultTemplateExport());
    EXPECT_EQ(exportName->storedTemplate(), defaultTemplateExport());
}

} // namespace
