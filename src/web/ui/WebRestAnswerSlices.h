// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// How a REST answer crosses the web channel. The channel writes every message as JSON text on the main
// thread, which for the records of a large library (tens of megabytes) would hold it for most of a second.
// So the body goes as Base64 slices, one message each and one turn of the event loop apart; the page's side
// of the channel joins them before the answer reaches the page, which receives the same answer as when it
// came in one piece.

// Bytes of body per slice: a multiple of 3, so that the slices' Base64 texts joined are the body's.
constexpr qsizetype restAnswerSliceBytes = 3 * 256 * 1024;

// The body's Base64 in slices of sliceBytes bytes each (the last one shorter); none for an empty body.
// Any thread.
QStringList zqRestAnswerBodySlices(const QByteArray &body, qsizetype sliceBytes = restAnswerSliceBytes);

// Sends through send every slice but the last as {bodyPart}, then the answer with the last slice as its
// body (the answer as it is without slices), each on a later turn of the event loop than the one before;
// stops at once when send returns false (the page went) or the context is destroyed. Main thread.
void zqSendRestAnswerInSlices(QObject *context,
                              QVariantMap answer,
                              QStringList bodySlices,
                              std::function<bool(const QVariantMap &message)> send);
