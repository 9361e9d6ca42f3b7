// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Lets a run's progress through once per whole percent, so that a worker that reports each of many items
// hands at most a hundred and one updates to the main thread. Plain value, used on the worker's thread.
class ZqPercentSteps
{
public:
    // Whether `done` of `total` begins a whole percent not reported yet (a run of no items: 100).
    bool isNewStep(qint64 done, qint64 total)
    {
        const qint64 percent = total > 0 ? done * 100 / total : 100;
        if (percent == m_last)
            return false;
        m_last = percent;
        return true;
    }

private:
    qint64 m_last = -1;
};
