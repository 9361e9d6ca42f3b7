// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The panes of the application settings window, in toolbar order: general and text recognition.
struct AppSettingsPane {
    QString identifier; // "general", "ocr"
    QString titleKey;
    QString iconName; // icon theme name
};

QList<AppSettingsPane> appSettingsPanes();

// The width of every pane's content, in device-independent pixels.
constexpr int appSettingsContentWidth = 600;
