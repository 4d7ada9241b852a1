#include "pdffixtures.h"

#include <QList>

namespace PdfFixtures {

namespace {

QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
            + "\nendstream";
}

// Objects 1 to 5 are the catalogue, the page tree, the page, the font and the page's content;
// forms follow from object 6 as /X0, /X1, ...
QByteArray document(const QByteArray &content, const QList<QByteArray> &forms)
{
    QByteArray formNames;
    for (int i = 0; i < forms.size(); ++i)
        formNames += " /X" + QByteArray::number(i) + ' ' + QByteArray::number(6 + i) + " 0 R";
    QList<QByteArray> objects {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> /XObject <<"
                    + formNames + " >> >> /Contents 5 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            stream(QByteArray(), content),
    };
    objects += forms;
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

} // namespace

QByteArray textPage(const QByteArray &text)
{
    return document("BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET", {});
}

QByteArray withoutText()
{
    return document("0 0 1 rg 72 72 200 200 re f", {});
}

QByteArray nestedForms(int depth, int width)
{
    QList<QByteArray> forms;
    for (int i = 0; i < depth; ++i) {
        const bool last = i == depth - 1;
        QByteArray draw;
        for (int j = 0; !last && j < width; ++j)
            draw += "/X" + QByteArray::number(i + 1) + " Do ";
        const QByteArray resources = last ? QByteArray("/Resources << /Font << /F1 4 0 R >> >>")
                                          : "/Resources << /Font << /F1 4 0 R >> /XObject << /X" + QByteArray::number(i + 1)
                        + ' ' + QByteArray::number(6 + i + 1) + " 0 R >> >>";
        forms.append(stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] " + resources,
                            last ? QByteArray("BT /F1 12 Tf 72 700 Td (deep) Tj ET") : draw));
    }
    return document("/X0 Do", forms);
}

} // namespace PdfFixtures
