#include "undomanager.h"

#include "csvimporttable.h"
#include "importsourcesfromcsvcommand.h"

bool UndoManager::importSourcesFromTable(CsvImportTable *table)
{
    if (!table || table->csvColumnCount() < 1)
        return false;
    // The dialog waits for the answer and its table must not be read after it has gone:
    // the edits in progress end first, then the import runs at once instead of queuing.
    finishEdits();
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
