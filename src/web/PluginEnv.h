// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/BridgeEventRecords.h"
#include "web/VueWebContext.h"
#include "web/ZqPlugin.h"

#include <memory>

class ZqAppearanceObserver;

// Lends the web app what it formats with and draws in: device and client ids, the library's currency,
// the user's locale (read anew each time), the light or dark look and the system colours. GET /env answers
// it as compact JSON; the event "updateEnv" pushes it, pretty-printed, at set-up and after each real switch
// between light and dark. Main thread; the route only hands its work to the main thread.
class PluginEnv : public ZqPlugin<VueWebContext>, public std::enable_shared_from_this<PluginEnv>
{
public:
    explicit PluginEnv(VueWebContext *context);
    ~PluginEnv() override;

    void setupPlugin() override;
    void detachPlugin() override;

    BridgeEnvResponse makeEnvResponse() const;
    // Answers GET /env from the main thread; a plug-in gone by then answers 404. Any thread.
    static void handleEnvRequest(const std::weak_ptr<PluginEnv> &plugin,
                                 const std::shared_ptr<AppRESTOperation> &operation);
    void appearanceDidChange(bool isDark);

    // Whether the locale's short time shows no AM or PM marker.
    static bool detectUses24HourClock(const QLocale &locale);

    ZqAppearanceObserver *appearanceObserver() const { return m_appearanceObserver.get(); }

private:
    void emitEnv() const;

    std::unique_ptr<ZqAppearanceObserver> m_appearanceObserver;
};
