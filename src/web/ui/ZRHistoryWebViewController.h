// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoHistorySlot.h"
#include "web/ui/VueBaseViewController.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ZRHistoryWebViewControllerPrivate;

// The info sidebar's history panel: the web app's "#/history" screen with the history plug-in, told the
// shown document ("updateHistory" with its uid, sent again once the page reports "ready"). The page's
// links open outside only when safe: web and mail addresses, and a regular document file that cannot
// run, after the user confirmed it; a document's stored file opens as a private temporary copy. Main
// thread.
class ZRHistoryWebViewController : public VueBaseViewController, public ZRInfoHistoryPanel
{
    Q_OBJECT
public:
    // Hands a checked link to the desktop; zqOpenURL unless given (tests).
    using LinkOpener = std::function<bool(const QUrl &url)>;

    ZRHistoryWebViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                               QSettings *defaults,
                               QObject *parent = nullptr);
    ~ZRHistoryWebViewController() override;

    std::optional<QUrl> startURL() const override;

    std::optional<QString> currentDocument() const;
    void setCurrentDocument(const std::optional<QString> &documentUid);
    // Tells the page the current document; nothing without one or without a bridge.
    void emitCurrentHistory();

    // The page's "openUrl": a web or mail address opens; a file only when it is a regular document that
    // cannot run and the user agrees; anything else is refused with an alert.
    void openHistoryURL(const QString &text);
    // The page's "openAsset": a private temporary copy of the stored file, opened outside; only a file of
    // the shown document (its file or original now, or one its shown history names), so that a page
    // cannot open another document's file.
    void openAsset(const QString &assetUrl);
    void setLinkOpener(LinkOpener opener);

    // The path as the alert names it: below the home folder with a leading small tilde (U+02DC).
    static QString displayPath(const QString &path);

    ZqViewController &historyController() override { return *this; }

    void showHistoryOf(const QString &documentUid) override;

protected:
    void setupWebView() override;

private:
    std::unique_ptr<ZRHistoryWebViewControllerPrivate> d;
};

// Makes this view the history panel of the info sidebar.
void zrRegisterHistoryPanel(QSettings *defaults);
