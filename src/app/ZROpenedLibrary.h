// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryDocument.h"

#include <memory>

class ZRDorvaneLibrary;
class ZROpenedLibraryPrivate;

// A library document of this application as the shell sees it: states, closing and scans go to the
// library; its window shows the library's name and document count until the library window is built.
class ZROpenedLibrary : public ZRLibraryDocument
{
    Q_OBJECT
public:
    explicit ZROpenedLibrary(std::shared_ptr<ZRDorvaneLibrary> library,
                             bool display,
                             QObject *parent = nullptr);
    ~ZROpenedLibrary() override;

    std::shared_ptr<ZRDorvaneLibrary> library() const;

    QUrl fileURL() const override;
    State state() const override;
    void close(std::function<void(bool closed)> completion) override;
    bool hasUnautosavedChanges() const override;
    void saveDocument() override;
    void closeImmediately() override;
    void showWindows() override;
    void handleData(const QByteArray &data) override;
    QVariant referenceCounter() const override;

private:
    std::unique_ptr<ZROpenedLibraryPrivate> d;
};
