// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

class UserFacingError;
class ZRLibraryDocument;
class ZRLibraryFactory;
class ZRLibraryControllerPrivate;
class ZqUserDefaults;

// Routes every opening of a library: keeps at most one library open by closing the open one first,
// remembers the library it opens, and hands requests that arrive while an open is under way over one
// after the other once it has finished. Owned by the application delegate; main thread only.
class ZRLibraryController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 currentlyOpening READ currentlyOpening NOTIFY currentlyOpeningChanged)
public:
    // library: the opened library or none; documentWasAlreadyOpen: always false (an open library is
    // closed and opened again); error: why it did not open.
    using Completion = std::function<void(std::shared_ptr<ZRLibraryDocument> library,
                                          bool documentWasAlreadyOpen,
                                          std::exception_ptr error)>;
    // Shows an error to the user (tests replace the alert).
    using ErrorPresenter = std::function<void(const QString &title, const QString &message)>;

    static constexpr const char *lastOpenDocumentURLKey = "ZRPrefLastOpenDocumentURL";
    static constexpr const char *recentLibrariesKey = "RecentLibraries";
    static constexpr int maximumRecentLibraries = 10;

    // defaults: where the last and the recent libraries are kept; it must outlive the controller.
    ZRLibraryController(std::shared_ptr<ZRLibraryFactory> factory,
                        ZqUserDefaults &defaults,
                        QObject *parent = nullptr);
    ~ZRLibraryController() override;

    // Returns at once; the completion runs later on the main thread, after the open library has closed
    // and the factory has reported. A request that arrives while an open runs waits for it.
    void openDocument(const QUrl &url, bool display, Completion completion);

    // The number of opens under way or waiting; above 0 means a library is about to open.
    qint64 currentlyOpening() const;

    QList<std::shared_ptr<ZRLibraryDocument>> documents() const;
    // Whether a library is open or about to open.
    bool hasLibraryOpenOrOpening() const;
    std::shared_ptr<ZRLibraryDocument> currentDocument() const;

    // Libraries opened before, the newest first; only libraries that opened are listed.
    QList<QUrl> recentDocumentURLs() const;
    void clearRecentDocuments();

    // Logs and shows the error. Returns false: nothing here recovers from an error.
    bool presentError(std::exception_ptr error);
    void setErrorPresenter(ErrorPresenter presenter);

Q_SIGNALS:
    void currentlyOpeningChanged();
    // An open was accepted and is about to close the open library (the no-library window hides).
    void openAccepted(const QUrl &url);
    void documentsChanged();
    void recentDocumentsChanged();

private:
    void startNextOpen();
    void closeAllThenOpen();
    void finishOpen(std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr error);
    void addDocument(const std::shared_ptr<ZRLibraryDocument> &library);
    void removeDocument(const ZRLibraryDocument *library);
    void noteRecentDocument(const QUrl &url);

    std::unique_ptr<ZRLibraryControllerPrivate> d;
};
