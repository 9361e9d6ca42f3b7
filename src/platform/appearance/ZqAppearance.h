// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the desktop shows the dark look: the freedesktop portal's "color-scheme" setting when it states
// a preference (1 dark, 2 light), else the lightness of the application palette's window colour. The
// portal value is read once and then kept current by ZqAppearanceObserver. Main thread; needs the
// QGuiApplication.
bool isDarkAppearance();
// "dark" or "light".
QString appearanceModeName();

// The portal's preference as last seen: 0 none, 1 dark, 2 light; none before it was read.
std::optional<uint> zqPortalColorScheme();
void zqSetPortalColorScheme(std::optional<uint> scheme);

// The named system colours the web app draws with, as CSS texts, taken from the palette of the look
// asked for (the application's palette, or its dark or light counterpart) and from fixed constants.
namespace ZqSystemColors
{
// The 67 names, in their fixed order.
const QStringList &colorNames();
// "#rrggbb" for an opaque colour, "rgba(r, g, b, a.aaa)" for a translucent one; none for an invalid one.
std::optional<QString> cssColor(const QColor &color);
// The colour of a name in the light or dark look; none for a name outside the table.
std::optional<QColor> namedColor(const QString &name, bool dark);
// Every name of the table with its CSS text, for the look asked for (the current one when none).
QMap<QString, QString> currentColorsDict(std::optional<bool> dark = std::nullopt);
} // namespace ZqSystemColors
