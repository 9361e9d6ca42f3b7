// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The value highlight of one sidebar field: the reported colour when the page reports the kind of value
// the field shows, the field's usual background otherwise. Main thread.
void zrTintInfoField(QWidget *field,
                     const QString &reportedName,
                     const QString &fieldValueName,
                     const QColor &colour);
