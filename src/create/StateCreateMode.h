// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>

// Which way of making a library opened the creation dialog; chooses the rows of its form.
enum class StateCreateMode : std::uint8_t { create = 0, fake = 1, migrate = 2, duplicate = 3 };
