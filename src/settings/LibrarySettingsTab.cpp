// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/LibrarySettingsTab.h"

using namespace Qt::StringLiterals;

namespace
{

struct TabInfo {
    LibrarySettingsTab tab;
    const char16_t *rawValue;
    const char16_t *titleKey;
    const char16_t *iconName;
};

constexpr TabInfo tabTable[] = {
    {LibrarySettingsTab::general, u"general", u"s.tab.general", u"preferences-system"},
    {LibrarySettingsTab::properties, u"properties", u"s.tab.properties", u"view-list-details"},
    {LibrarySettingsTab::observedFolders, u"observedFolders", u"s.tab.folders", u"folder"},
    {LibrarySettingsTab::banking, u"banking", u"s.tab.banking", u"wallet-open"},
    {LibrarySettingsTab::templates, u"templates", u"s.tab.templates", u"text-x-generic-template"},
    {LibrarySettingsTab::log, u"log", u"s.tab.log", u"view-list-text"},
};

const TabInfo &infoOf(LibrarySettingsTab tab)
{
    return tabTable[static_cast<int>(tab)];
}

} // namespace

QList<LibrarySettingsTab> librarySettingsTabs()
{
    QList<LibrarySettingsTab> tabs;
    for (const TabInfo &info : tabTable)
        tabs.append(info.tab);
    return tabs;
}

QString librarySettingsTabRawValue(LibrarySettingsTab tab)
{
    return QString::fromUtf16(infoOf(tab).rawValue);
}

QString librarySettingsTabTitleKey(LibrarySettingsTab tab)
{
    return QString::fromUtf16(infoOf(tab).titleKey);
}

QString librarySettingsTabIconName(LibrarySettingsTab tab)
{
    return QString::fromUtf16(infoOf(tab).iconName);
}
