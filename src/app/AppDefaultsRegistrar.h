// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class ZqUserDefaults;

// The default settings the application registers at launch, before anything reads them. No state.
class AppDefaultsRegistrar
{
public:
    AppDefaultsRegistrar() = delete;

    // Registers the application's defaults, the text-recognition defaults, and "Beta" on a beta build,
    // then synchronizes. shortVersion: the build's short version text (none when the build has none).
    static void registerDefaults(ZqUserDefaults &defaults, const std::optional<QString> &shortVersion);
    // The application's own build.
    static void registerDefaults();

    // A short version with a lower-case "b" is a beta build; otherwise the stored "Beta" decides.
    static bool isBeta(const ZqUserDefaults &defaults, const std::optional<QString> &shortVersion);
    static bool isBeta();

    static QVariantMap applicationDefaults();
    // The keys text recognition reads, registered with the values it works with when none is stored,
    // so that the settings pane shows what recognition does.
    static QVariantMap textRecognitionDefaults();
};
