// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPDFViewSettings.h"

namespace
{

// Three view preferences pass through a QSettings object that is watched, not owned: once it is
// destroyed, the guarded pointer turns null, getters give their defaults and setters do nothing.
// Both setters and getters build the key through one Latin-1 conversion, so they address the same
// entry.
QString keyText(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

ZRPDFViewSettings::ZRPDFViewSettings(QSettings *settings)
    : m_settings(settings)
{
}

ZRPDFDisplayMode ZRPDFViewSettings::displayMode() const
{
    if (!m_settings)
        return ZRPDFDisplayMode::singlePage;
    return zrDisplayModeFromStored(m_settings->value(keyText(displayModeKey), 0));
}

void ZRPDFViewSettings::setDisplayMode(ZRPDFDisplayMode mode)
{
    write(displayModeKey, int(mode));
}

bool ZRPDFViewSettings::autoScales() const
{
    return m_settings && m_settings->value(keyText(autoScalesKey), false).toBool();
}

void ZRPDFViewSettings::setAutoScales(bool autoScales)
{
    write(autoScalesKey, autoScales);
}

bool ZRPDFViewSettings::controlsHUDEnabled() const
{
    // A missing settings object must count as on here, hence the negated test; autoScales() tests
    // the other way round because its default is off.
    return !m_settings || m_settings->value(keyText(controlsHUDEnabledKey), true).toBool();
}

void ZRPDFViewSettings::setControlsHUDEnabled(bool enabled)
{
    write(controlsHUDEnabledKey, enabled);
}

void ZRPDFViewSettings::write(const char *key, const QVariant &value)
{
    if (!m_settings)
        return;
    m_settings->setValue(keyText(key), value);
    m_settings->sync();
}
