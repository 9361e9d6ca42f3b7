// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantList>

// The script global "nativePdf" of the e-invoice script: reads the files embedded in a PDF that native
// code parked in the data registry. Lives in one script context, on its thread.
class JavascriptPdfBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The embedded files of the PDF stored under the identifier, each {name, data (Base64)}; empty, with
    // a warning, when there is no such entry or it is no readable PDF.
    Q_INVOKABLE QVariantList embeddedFiles(const QString &identifier) const;
};
