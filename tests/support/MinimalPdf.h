// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

// Builds small, well-formed PDF files for tests and benchmarks: pages with a media box, a rotation, a
// content stream that may use the base-14 font /F1 (Helvetica) and raw annotation dictionaries.
namespace MinimalPdf
{

struct Page {
    QRectF mediaBox = QRectF(0, 0, 595, 842);
    int rotate = 0;
    QByteArray content;
    QList<QByteArray> annotations; // each a dictionary such as "<< /Type /Annot /Subtype /Text ... >>"
};

// A content stream fragment showing text in /F1 at size with its baseline origin at (x, y).
inline QByteArray text(double x, double y, double size, const QByteArray &latin1)
{
    QByteArray escaped = latin1;
    escaped.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
    return "BT /F1 " + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y)
           + " Td (" + escaped + ") Tj ET\n";
}

// The objects (object n is objects[n - 1], the catalog first and the information dictionary fourth) as a
// PDF file with its cross-reference table.
inline QByteArray serialized(const QList<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
           + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// info: entries of the document information, values written as PDF strings, e.g. {"Author", "Ann"}.
// toUnicode: "bfchar" lines of a ToUnicode map for /F1, e.g. "<58> <D83DDE00>" makes "X" read as U+1F600.
// embeddedFiles: file name and bytes of files carried in the document's EmbeddedFiles name tree.
inline QByteArray build(const QList<Page> &pages,
                        const QMap<QByteArray, QByteArray> &info = {},
                        const QByteArray &toUnicode = {},
                        const QMap<QByteArray, QByteArray> &embeddedFiles = {})
{
    QList<QByteArray> objects; // object n is objects[n - 1]
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append(QByteArray()); // the page tree, filled in below
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    QByteArray infoDict = "<<";
    for (auto it = info.begin(); it != info.end(); ++it)
        infoDict += " /" + it.key() + " (" + it.value() + ")";
    infoDict += " >>";
    objects.append(infoDict);
    QByteArray kids;
    for (const Page &page : pages) {
        const int pageNumber = int(objects.size()) + 1;
        const QRectF &box = page.mediaBox;
        QByteArray annots;
        for (const QByteArray &annotation : page.annotations)
            annots += annotation + ' ';
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + QByteArray::number(box.left()) + ' '
                       + QByteArray::number(box.top()) + ' ' + QByteArray::number(box.right()) + ' '
                       + QByteArray::number(box.bottom()) + "] /Rotate " + QByteArray::number(page.rotate)
                       + " /Resources << /Font << /F1 3 0 R >> >> /Contents "
                       + QByteArray::number(pageNumber + 1) + " 0 R"
                       + (annots.isEmpty() ? QByteArray() : " /Annots [" + annots + "]") + " >>");
        objects.append("<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n"
                       + page.content + "\nendstream");
        kids += QByteArray::number(pageNumber) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    if (!toUnicode.isEmpty()) {
        const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                "1 beginbfchar "
                                + toUnicode
                                + " endbfchar\nendcmap CMapName currentdict /CMap "
                                  "defineresource pop end end";
        objects.append("<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap
                       + "\nendstream");
        objects[2].replace(" >>",
                           QByteArray(" /ToUnicode " + QByteArray::number(objects.size()) + " 0 R >>"));
    }

    if (!embeddedFiles.isEmpty()) {
        QByteArray names;
        for (auto it = embeddedFiles.begin(); it != embeddedFiles.end(); ++it) {
            objects.append("<< /Type /EmbeddedFile /Length " + QByteArray::number(it.value().size())
                           + " >>\nstream\n" + it.value() + "\nendstream");
            const QByteArray stream = QByteArray::number(objects.size());
            objects.append("<< /Type /Filespec /F (" + it.key() + ") /UF (" + it.key() + ") /EF << /F "
                           + stream + " 0 R >> >>");
            names += "(" + it.key() + ") " + QByteArray::number(objects.size()) + " 0 R ";
        }
        objects[0] =
            "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [" + names + "] >> >> >>";
    }

    return serialized(objects);
}

// One page whose page tree lists it references times: a small file of a huge page count.
inline QByteArray repeatedPage(const Page &page, int references)
{
    QByteArray file = build({page});
    // The page is object 5; the tree's kids are rewritten in a new object 2 appended as an update.
    QByteArray kids;
    kids.reserve(qsizetype(references) * 6);
    for (int i = 0; i < references; ++i)
        kids += "5 0 R ";
    const qsizetype previous = file.lastIndexOf("startxref\n") + 10;
    const QByteArray previousXref = file.mid(previous, file.indexOf('\n', previous) - previous);
    const qsizetype offset = file.size();
    file += "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(references)
            + " >>\nendobj\n";
    const qsizetype xref = file.size();
    file += "xref\n2 1\n" + QByteArray::number(offset).rightJustified(10, '0')
            + " 00000 n \ntrailer\n<< /Size 7" + " /Root 1 0 R /Info 4 0 R /Prev " + previousXref
            + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

} // namespace MinimalPdf
