// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// The four distances of a page or a cell from its content, in points. A plain value.
struct QPPrintMargins {
    // Points per millimetre, 72 / 25.4, so a margin of 10 mm becomes about 28.35 points.
    static constexpr double mmFactor = 2.834645669291339;
    static constexpr double inchesFactor = 72.0;

    // The order of these members matters: the factories fill them by position in braces, as left,
    // top, bottom, right, so moving one would silently swap sides.
    double left = 0;
    double top = 0;
    double bottom = 0;
    double right = 0;

    static constexpr QPPrintMargins margins(double all) { return {all, all, all, all}; }

    // Takes the sides clockwise from the top and reorders them for the members: (1, 2, 3, 4) gives
    // top 1, right 2, bottom 3 and left 4.
    static constexpr QPPrintMargins marginsWithTop(double top, double right, double bottom, double left)
    {
        return {left, top, bottom, right};
    }

    static constexpr QPPrintMargins marginsInMillimeters(double all) { return margins(all * mmFactor); }

    static constexpr QPPrintMargins marginsInMillimetersWithTop(double top,
                                                                double right,
                                                                double bottom,
                                                                double left)
    {
        // Scales each side but keeps the clockwise order, since marginsWithTop does the
        // reordering.
        return marginsWithTop(top * mmFactor, right * mmFactor, bottom * mmFactor, left * mmFactor);
    }

    static constexpr QPPrintMargins marginsInInches(double all) { return margins(all * inchesFactor); }

    static constexpr QPPrintMargins marginsInInchesWithTop(double top,
                                                           double right,
                                                           double bottom,
                                                           double left)
    {
        return marginsWithTop(top * inchesFactor,
                              right * inchesFactor,
                              bottom * inchesFactor,
                              left * inchesFactor);
    }

    // Compares the doubles exactly, so margins reached through different units may differ by a
    // rounding error.
    friend constexpr bool operator==(const QPPrintMargins &, const QPPrintMargins &) = default;
};
