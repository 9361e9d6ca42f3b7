// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestAnswerSlices.h"

#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Cuts a body into Base64 texts and sends them one by one. The state of one sending lives in a
// shared SlicedAnswer, which each queued call of sendNext keeps alive until the last message is
// sent, send refuses one or the context goes.
struct SlicedAnswer {
    QPointer<QObject> context;
    QVariantMap answer;
    QStringList bodySlices;
    qsizetype next = 0;
    std::function<bool(const QVariantMap &message)> send;
};

void sendNext(const std::shared_ptr<SlicedAnswer> &sliced)
{
    if (!sliced->context)
        return;
    // With three slices, next 0 and 1 go out as parts and next 2 comes here; one slice or none
    // comes here at once.
    if (sliced->next + 1 >= sliced->bodySlices.size()) {
        QVariantMap answer = std::move(sliced->answer);
        if (!sliced->bodySlices.isEmpty())
            answer.insert(u"body"_s, sliced->bodySlices.back());
        sliced->bodySlices.clear();
        sliced->send(answer);
        return;
    }
    // Each slice is let go once sent: the whole body is held only once, by the slices not yet sent.
    const QString part = std::exchange(sliced->bodySlices[sliced->next], QString());
    if (!sliced->send({{u"bodyPart"_s, part}}))
        return;
    ++sliced->next;
    // Queued although already on the context's thread, so that other events run between two
    // slices.
    QMetaObject::invokeMethod(
        sliced->context.data(),
        [sliced] { sendNext(sliced); },
        Qt::QueuedConnection);
}

} // namespace

QStringList zqRestAnswerBodySlices(const QByteArray &body, qsizetype sliceBytes)
{
    QStringList slices;
    // Rounded up: 10 bytes in slices of 3 give (10 + 2) / 3 = 4, holding 3, 3, 3 and 1 bytes.
    slices.reserve((body.size() + sliceBytes - 1) / sliceBytes);
    for (qsizetype start = 0; start < body.size(); start += sliceBytes)
        slices.append(
            QString::fromLatin1(body.sliced(start, std::min(sliceBytes, body.size() - start)).toBase64()));
    return slices;
}

void zqSendRestAnswerInSlices(QObject *context,
                              QVariantMap answer,
                              QStringList bodySlices,
                              std::function<bool(const QVariantMap &message)> send)
{
    sendNext(std::make_shared<SlicedAnswer>(
        SlicedAnswer{context, std::move(answer), std::move(bodySlices), 0, std::move(send)}));
}
