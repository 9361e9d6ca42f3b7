// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariant>

// How the PDF view lays out its pages; the raw values are what the user defaults store.
enum class ZRPDFDisplayMode { singlePage = 0, singlePageContinuous = 1, twoUp = 2, twoUpContinuous = 3 };

// A stored mode as a mode: values outside 0 ... 3 are clamped into that range and anything that is no
// number is single page, so a defaults file edited by hand or written by a newer version never indexes
// past the modes.
ZRPDFDisplayMode zrDisplayModeFromStored(const QVariant &stored);

inline bool zrIsContinuous(ZRPDFDisplayMode mode)
{
    return mode == ZRPDFDisplayMode::singlePageContinuous || mode == ZRPDFDisplayMode::twoUpContinuous;
}

inline bool zrIsTwoUp(ZRPDFDisplayMode mode)
{
    return mode == ZRPDFDisplayMode::twoUp || mode == ZRPDFDisplayMode::twoUpContinuous;
}
