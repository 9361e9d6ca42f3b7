// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QNetworkAccessManager;
class QObject;
class QUrl;
class ZRCrashReporter;
class ZRSupportApplication;

// Starts the crash reporter before anything else runs: its handlers, the exception route of the
// application object, and, once the event loop runs, the question whether to send the reports that a
// previous run left. Nothing is sent without the user's yes and a report address in the settings.
void zrStartSupport(ZRSupportApplication &application);

// The crash reporter part of zrStartSupport: the reporter over the application's report folder, the
// support form, and the report alert once the event loop runs (owner: what that waits with). Once per
// process.
ZRCrashReporter &zrStartCrashReporter(QObject &owner, QNetworkAccessManager *network);

// The support form where the settings and the document lists ask for it (zrStartSupport installs it):
// a list offers copies of its selected documents' files. Main thread.
void zrInstallSupportForm();

// The support form for an application URL of the host "support": it may continue a conversation, but
// attaches nothing by itself.
void zrShowSupportFormForURL(const QUrl &url);
