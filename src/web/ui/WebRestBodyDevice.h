// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QIODevice>

#include <memory>

class WebRestAnswerBody;

// The device through which the web engine reads one answer's body as it is made: sequential and
// read-only, readyRead whenever bytes or the end arrive. Like a socket that was closed, a read past the
// whole body gives -1 with atEnd() true, which is what ends the engine's load of a sequential device; a
// read of a failed answer gives -1 with atEnd() false, which fails it. The engine reads the device on a
// thread of its own; the answering threads never touch the device, only the body. Going away tells the body
// that nobody reads it any more.
class WebRestBodyDevice : public QIODevice
{
    Q_OBJECT
public:
    WebRestBodyDevice(std::shared_ptr<WebRestAnswerBody> body, QObject *parent);
    ~WebRestBodyDevice() override;
    Q_DISABLE_COPY_MOVE(WebRestBodyDevice)

    bool isSequential() const override { return true; }

    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    // Not known before the end: the engine would take the bytes that have come so far for the whole body.
    qint64 size() const override { return 0; }

protected:
    qint64 readData(char *data, qint64 maxBytes) override;
    qint64 writeData(const char *data, qint64 maxBytes) override;

private:
    const std::shared_ptr<WebRestAnswerBody> m_body;
};
