// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/VueWebContext.h"

#include <deque>

// The plug-ins' context as a test sets it up: a library of its own choosing, a route table, an optional
// bridge and file panels that answer from queues the test fills (none: cancelled). Main thread.
class FakeVueWebContext : public VueWebContext
{
public:
    std::shared_ptr<ZRDorvaneLibrary> library;
    AppRESTRouteTable routes;
    WebViewBridge *bridge = nullptr;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    QList<QStringList> openMimeTypes;
    QStringList proposedNames;

    std::shared_ptr<ZRDorvaneLibrary> webLibrary() const override { return library; }

    AppRESTRouteTable &restRoutes() override { return routes; }

    WebViewBridge *webBridge() const override { return bridge; }

    void chooseFileToOpen(const QStringList &mimeTypes, FileChoice done) override
    {
        openMimeTypes << mimeTypes;
        done(pop(openAnswers));
    }

    void chooseFileToSave(const QString &proposedName, FileChoice done) override
    {
        proposedNames << proposedName;
        done(pop(saveAnswers));
    }

private:
    static std::optional<QString> pop(std::deque<std::optional<QString>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
