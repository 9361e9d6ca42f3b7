// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The small images of the document rows ("ListStar", "ListUnconfirmed", "ListDuplicate", "ListUnpaid",
// "ListUnpaidOrange", "ListUnpaidRed", "ListCredit", "ListDebit", "ListDocument"), drawn once per name
// and size and kept for the life of the process. An unknown name gives a null image. Main thread.
QImage zrListMarkImage(const QString &name, int size, qreal devicePixelRatio = 1.0);
