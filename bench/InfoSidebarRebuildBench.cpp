// SPDX-License-Identifier: AGPL-3.0-or-later
// Times what the info sidebar does when the selection moves to another document of a library of 10,000
// documents: every panel is made anew, bound, stacked and painted, offscreen. Prints each run, the best
// and the median, against the goal of 15 ms.
#include "detail/ui/ZRInfoViewController.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 10000;
// An odd count gives a true median: 21 / 2 is 10, the eleventh of the sorted times, with ten on
// either side.
constexpr int runs = 21;
constexpr double goalMs = 15.0;

QStringList buildLibrary(ZRDorvaneLibrary &library)
{
    ManagedObjectContext &moc = *library.moc();
    SettingsSchema settings = *library.settingsShare();
    settings.setSShowReference(true);
    settings.setSShowTitle(true);
    settings.setSShowNotes(true);
    settings.setSShowID(true);
    QStringList uids;
    for (int i = 0; i < documentCount; ++i) {
        DocumentSchema document = DocumentSchema::zqCreateDocument(moc);
        document.setTitle(u"Receipt %1"_s.arg(i));
        document.setNotes(u"Line one\nLine two of note %1"_s.arg(i));
        document.setGross(Decimal::fromInt64(10 + i % 500));
        uids.append(document.uid());
    }
    if (!moc.save())
        std::fprintf(stderr, "could not save the library\n");
    // The identifiers are in the order of creation; timeSelections picks from them by index.
    return uids;
}

// Takes its own copy to sort, so the caller's times keep the order of the runs. It needs at least
// one time.
void report(const char *label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: best %.2f ms, median %.2f ms (goal %.0f ms)\n",
                label,
                times.front(),
                times[times.size() / 2],
                goalMs);
}

std::vector<double> timeSelections(ZRInfoViewController &sidebar, const QStringList &uids)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Steps of 97 pick documents 0, 97, 194 and so on up to 1940, so no run selects the
        // document already shown. The remainder keeps the index in range for a shorter list, which
        // must not be empty.
        sidebar.setRepresentedObject(uids.at((run * 97) % uids.size()));
        // repaint paints before it returns, whereas update would leave the painting to the event
        // loop and outside the measured time.
        sidebar.view()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("  run %2d: %.2f ms\n", run + 1, times.back());
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    const QStringList uids = buildLibrary(*library);

    std::unique_ptr<ZRInfoViewController> sidebar(
        ZqViewControllerBase::create<ZRInfoViewController>(library));
    sidebar->view()->resize(320, 700);
    // Qt does not paint a hidden widget, so without this the repaint in the timed runs would do
    // nothing.
    sidebar->view()->show();
    report("selection change, five panels", timeSelections(*sidebar, uids));
    // The sidebar was made over the library, so it is destroyed before the library closes.
    sidebar.reset();
    library->close();
    return 0;
}
