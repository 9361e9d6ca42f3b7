// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqHelpLink.h"

// Help sources for the length of one test; afterwards there are none again, as in a process that never
// installed any. Tests that look at help links use a site address of their own.
class HelpSourcesScope
{
public:
    explicit HelpSourcesScope(const ZqHelpSources &sources)
    {
        zqSetHelpSources([sources] { return sources; });
    }

    ~HelpSourcesScope() { zqSetHelpSources({}); }

    HelpSourcesScope(const HelpSourcesScope &) = delete;
    HelpSourcesScope &operator=(const HelpSourcesScope &) = delete;

    // A help site only, the usual case of the tests.
    static ZqHelpSources site() { return {QStringLiteral("https://help.example.net"), {}, {}}; }
};
