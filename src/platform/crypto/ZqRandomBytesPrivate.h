// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// The generator zqRandomBytes() draws from, replaceable so that tests can make it fail. Returns 1 on
// success, like RAND_bytes. Passing nullptr restores the real generator. Not for production code.
using ZqRandomSource = int (*)(unsigned char *buffer, int count);

void zqSetRandomSourceForTesting(ZqRandomSource source);
