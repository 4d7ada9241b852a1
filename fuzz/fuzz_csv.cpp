// The CSV reader and the import model over it on any bytes.
#include "fuzzsupport.h"
#include "transposedcsvimportmodel.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    FuzzSupport::warmUp(QByteArrayLiteral("Name,Story?\n\"a\",\'b\'\n"), LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = FuzzSupport::writeFile(QStringLiteral("input.csv"),
                                                QByteArray(reinterpret_cast<const char *>(data), int(size)));
    TransposedCSVImportModel model;
    model.openFile(QUrl::fromLocalFile(file));
    model.canImport(false);
    model.questionColumnNames();
    model.propertyColumnNames();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            model.data(model.index(row, column), Qt::DisplayRole);
    }
    return 0;
}
