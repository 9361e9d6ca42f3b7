// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>

#include <functional>

// Where the support-request form registers itself, so that the settings offer it without linking it:
// the handler shows the form with its context ({"attachLogs": true} from the log pane). Until one is
// registered the settings' support buttons are disabled. Process-wide; main thread.
using ZRSupportFormHandler = std::function<void(const QVariantMap &context)>;

// The context's list of files the form offers to attach ("Attach Selected Documents").
constexpr const char *zrSupportDocumentsKey = "documents";

// An empty handler removes the registration.
void zrRegisterSupportForm(ZRSupportFormHandler handler);
bool zrHasSupportForm();
// Shows the form through the registered handler; nothing without one.
void zrShowSupportForm(const QVariantMap &context);
