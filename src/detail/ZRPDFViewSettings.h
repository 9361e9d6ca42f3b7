// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPDFDisplayMode.h"

#include <QPointer>
#include <QSettings>

// The PDF view's user defaults: its display mode and automatic scaling, restored for every new view, and
// the switch of its control bar. Every write is synchronised at once. Without a settings object nothing
// is stored and the defaults are answered. Main thread.
class ZRPDFViewSettings
{
public:
    static constexpr const char *displayModeKey = "PDFDisplayMode";
    static constexpr const char *autoScalesKey = "PDFAutoScales";
    static constexpr const char *controlsHUDEnabledKey = "PDFControlsHUDEnabled";

    explicit ZRPDFViewSettings(QSettings *settings);

    // Single page when absent.
    ZRPDFDisplayMode displayMode() const;
    void setDisplayMode(ZRPDFDisplayMode mode);
    // Off when absent.
    bool autoScales() const;
    void setAutoScales(bool autoScales);
    // On when absent.
    bool controlsHUDEnabled() const;
    void setControlsHUDEnabled(bool enabled);

    QSettings *settings() const { return m_settings; }

private:
    void write(const char *key, const QVariant &value);

    QPointer<QSettings> m_settings;
};
