// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>

// One library as the application shell sees it: the document that a library factory opens and the
// library controller keeps until it closes. Main thread.
class ZRLibraryDocument : public QObject
{
    Q_OBJECT
public:
    enum class State { initializing, ready, closing, closed };
    Q_ENUM(State)

    using QObject::QObject;

    // The library folder.
    virtual QUrl fileURL() const = 0;
    virtual State state() const = 0;

    // Asks the library to close; it may save or ask the user first. The completion runs exactly once on
    // the main thread, possibly before close returns: true when the library closed (its state is then
    // closed), false when it stays open (the user cancelled, or a last save failed and was reported).
    virtual void close(std::function<void(bool closed)> completion) = 0;

    // Whether edits wait for the library's next save.
    virtual bool hasUnautosavedChanges() const { return false; }

    // Saves at once without asking; a failed save is logged by the library.
    virtual void saveDocument() {}

    // Closes without asking anything, as quitting does: the library's work is cancelled, and what still
    // runs is waited for while the main thread keeps serving it. The state is closed on return.
    virtual void closeImmediately()
    {
        close([](bool) {});
    }

    // Brings the library's windows to the front.
    virtual void showWindows() = 0;
    // Imports a finished scan (PDF or image bytes) into the library.
    virtual void handleData(const QByteArray &data) = 0;
    // The value of the library's reference-number counter that templates write; invalid when none.
    virtual QVariant referenceCounter() const = 0;

Q_SIGNALS:
    // The library changed its state by itself or on request; a library whose state becomes closed is
    // dropped by the controller.
    void stateChanged(ZRLibraryDocument::State state);
};
