// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestBodyDevice.h"

#include "web/ui/WebRestAnswerBody.h"

WebRestBodyDevice::WebRestBodyDevice(std::shared_ptr<WebRestAnswerBody> body, QObject *parent)
    : QIODevice(parent)
    , m_body(std::move(body))
{
    // Unbuffered: the engine's thread reads the body itself, with no buffer of the device's in between.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Posted from the answering thread to the engine's reader of this device, which lives on the main thread.
    m_body->setReader([this] { Q_EMIT readyRead(); });
}

WebRestBodyDevice::~WebRestBodyDevice()
{
    // Waits for an answering thread that is telling this device of new bytes.
    m_body->dropReader();
}

qint64 WebRestBodyDevice::bytesAvailable() const
{
    return m_body->bytesAvailable() + QIODevice::bytesAvailable();
}

bool WebRestBodyDevice::atEnd() const
{
    return m_body->atEnd();
}

qint64 WebRestBodyDevice::readData(char *data, qint64 maxBytes)
{
    return m_body->read(data, maxBytes);
}

qint64 WebRestBodyDevice::writeData(const char *, qint64)
{
    return -1;
}
