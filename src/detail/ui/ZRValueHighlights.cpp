// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRValueHighlights.h"

// Hands out a single hub, made on first use, whose post() passes its arguments on as a signal and
// remembers nothing: later connections miss earlier posts.
ZRValueHighlights &ZRValueHighlights::shared()
{
    static ZRValueHighlights *hub = new ZRValueHighlights; // lives as long as the process
    return *hub;
}

void ZRValueHighlights::post(const QString &name,
                             const QColor &color,
                             const QColor &defaultColor,
                             const QString &action)
{
    Q_EMIT valueHighlightsChanged(name, color, defaultColor, action);
}
