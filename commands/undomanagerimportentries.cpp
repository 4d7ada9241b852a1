#include "undomanager.h"

#include "csvimporttable.h"
#include "importsourcesfromcsvcommand.h"

bool UndoManager::importSourcesFromTable(CsvImportTable *table)
{
    if (!table || table->csvColumnCount() < 1)
        return false;
    bool pushed = false;
    runEntry(EntryMode::Async, [this, table, &pushed] {
        pushed = enqueueOrPush(new ImportSourcesFromCSVCommand(table, file(), nullptr));
    });
    return pushed;
}

bool UndoManager::importSourcesFromCSV(QObject *model)
{
    return importSourcesFromTable(qobject_cast<CsvImportTable *>(model));
}
