// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebContentSchemeHandler.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>

// Answers a request under the content scheme by having m_files turn its address into a path and
// replying with that file's bytes from memory.
WebContentSchemeHandler::WebContentSchemeHandler(QString webContentFolder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_files(std::move(webContentFolder))
{
}

void WebContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const std::optional<QString> path = m_files.filePath(job->requestUrl());
    if (!path || !QFileInfo::exists(*path)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile file(*path);
    // A folder passes the existence check above and is refused here, as is a file that cannot be
    // opened.
    if (QFileInfo(*path).isDir() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // The job reads the buffer after this returns; it lives as long as the job.
    auto *buffer = new QBuffer(job);
    // Read whole now, since the file closes when this function returns.
    buffer->setData(file.readAll());
    job->reply(WebContentFiles::contentType(*path).toUtf8(), buffer);
}
