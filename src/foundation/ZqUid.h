// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

// The application's base-32 text of bytes: "0123456789abcdefghjkmnpqrtuvwxyz", five bits a character,
// most significant bit first, the last partial group left-aligned, no fill characters.
QString zqBase32Encode(const QByteArray &bytes);

// A new uid: the 16 bytes of a random (version 4) UUID, encoded as 26 characters.
QString zqNewUID();

// True for exactly 26 characters of the uid alphabet whose last one is a possible final group.
bool zqIsUID(QStringView text);
