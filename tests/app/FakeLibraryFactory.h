// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryDocument.h"
#include "app/ZRLibraryFactory.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A library that answers its close as told: at once, refusing, or later when the test says so.
class FakeLibrary : public ZRLibraryDocument
{
    Q_OBJECT
public:
    explicit FakeLibrary(QUrl url)
        : m_url(std::move(url))
    {
    }

    QUrl fileURL() const override { return m_url; }

    State state() const override { return m_state; }

    void close(std::function<void(bool)> completion) override
    {
        ++closeRequests;
        if (refuseClose) {
            completion(false);
            return;
        }
        setState(State::closed);
        completion(true);
    }

    bool hasUnautosavedChanges() const override { return dirty; }

    void saveDocument() override
    {
        calls.append(QStringLiteral("save"));
        dirty = false;
    }

    void closeImmediately() override
    {
        calls.append(QStringLiteral("close"));
        setState(State::closed);
    }

    void showWindows() override {}

    void handleData(const QByteArray &data) override { received.append(data); }

    QVariant referenceCounter() const override { return 41; }

    void setState(State state)
    {
        m_state = state;
        Q_EMIT stateChanged(state);
    }

    bool refuseClose = false;
    int closeRequests = 0;
    QList<QByteArray> received;
    bool dirty = false;
    // The termination's calls in their order: "save", "close".
    QStringList calls;

private:
    QUrl m_url;
    State m_state = State::ready;
};

// Records each open; the test finishes it with a library or an error.
class FakeLibraryFactory : public ZRLibraryFactory
{
public:
    struct Request {
        QUrl url;
        bool display = false;
        Completion completion;
    };

    void open(const QUrl &url, bool display, Completion completion) override
    {
        requests.push_back({url, display, std::move(completion)});
    }

    // Finishes the oldest unfinished request with a new library for its URL.
    std::shared_ptr<FakeLibrary> succeed()
    {
        Request request = takeFirst();
        auto library = std::make_shared<FakeLibrary>(request.url);
        library->setState(openedState);
        opened.push_back(library);
        request.completion(library, nullptr);
        return library;
    }

    void fail(std::exception_ptr error)
    {
        Request request = takeFirst();
        request.completion(nullptr, std::move(error));
    }

    // The state of the libraries that succeed() makes.
    ZRLibraryDocument::State openedState = ZRLibraryDocument::State::ready;
    std::vector<Request> requests;
    std::vector<std::shared_ptr<FakeLibrary>> opened;
    std::vector<QUrl> finishedURLs;

private:
    Request takeFirst()
    {
        Request request = std::move(requests.front());
        requests.erase(requests.begin());
        finishedURLs.push_back(request.url);
        return request;
    }
};
