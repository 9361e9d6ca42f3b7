// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>

#include <memory>

class ZRLibraryRecords;
class ZRFoundOverlaysPrivate;
class ZRPDFButton;
class ZRPDFController;

// The found-value buttons of one PDF controller: every value the feature script locates on the first
// three pages gets a ZRPDFButton over the printed value, framed in its colour when the document holds that
// value. The controller owns one of these for as long as it lives, with one script engine, and the
// script's answer for each page is kept until the shown PDF changes: a render pass after a click or a
// pointer crossing, and the placing after a zoom or scroll, run no script again. Main thread.
class ZRFoundOverlays
{
public:
    static constexpr int maxPages = 3;

    ZRFoundOverlays(ZRPDFController &controller, std::weak_ptr<ZRLibraryRecords> library);
    ~ZRFoundOverlays();
    ZRFoundOverlays(const ZRFoundOverlays &) = delete;
    ZRFoundOverlays &operator=(const ZRFoundOverlays &) = delete;

    // Removes the buttons and builds them anew for the document as it is now. Stops without changing
    // anything when the document, its PDF, the view or the library is missing.
    void render();
    // Moves every button over its value again, after the view's scale, scroll or layout changed.
    void placeAll();
    // Forgets the script's answers: the shown PDF is another one now.
    void forgetPages();

    QList<ZRPDFButton *> buttons() const;
    // How many pages the script was asked about since the controller was made.
    int scriptRuns() const;

private:
    std::unique_ptr<ZRFoundOverlaysPrivate> d;
};
