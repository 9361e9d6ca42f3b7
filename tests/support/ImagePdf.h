// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "support/MinimalPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>

// One-page PDF files whose page carries image (and other) XObjects, for tests of what a page's
// pictures give. Objects are numbered from 5 in the order given; the page is object 3.
namespace ImagePdf
{

// A stream object: the dictionary's entries (without << >>) and the bytes, with the right /Length.
inline QByteArray stream(const QByteArray &entries, const QByteArray &bytes)
{
    return "<< " + entries + " /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n" + bytes
           + "\nendstream";
}

// An image XObject stream with these extra entries, e.g. "/Width 2 /Height 1 /ColorSpace /DeviceGray".
inline QByteArray image(const QByteArray &entries, const QByteArray &bytes)
{
    return stream("/Type /XObject /Subtype /Image " + entries, bytes);
}

// JPEG bytes of the image at quality.
inline QByteArray jpeg(const QImage &image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// A page whose XObject resources are the names with the objects; a page without resources at all when
// withResources is false.
inline QByteArray onePage(const QList<QPair<QByteArray, QByteArray>> &xobjects,
                          const QList<QByteArray> &moreObjects = {},
                          bool withResources = true)
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              QByteArray(),
                              "<< >>"};
    QByteArray names;
    for (const auto &[name, object] : xobjects) {
        objects.append(object);
        names += "/" + name + ' ' + QByteArray::number(objects.size()) + " 0 R ";
    }
    for (const QByteArray &object : moreObjects)
        objects.append(object);
    const QByteArray resources =
        withResources ? " /Resources << /XObject << " + names + ">> >>" : QByteArray();
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]" + resources + " >>";
    return MinimalPdf::serialized(objects);
}

} // namespace ImagePdf
