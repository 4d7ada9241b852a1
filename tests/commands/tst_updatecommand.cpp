/*
 * Checks that an update command built on IModelUpdateFileManipulationCommand replaces a stored
 * Zelbi and that undo and redo switch between the old and new titles. It also checks that the
 * command is invalid, and not pushed, when the title is unchanged or no record with that id is
 * stored. UpdateTestZelbiCommand reads the stored version straight from the file and saves through
 * BZXFile::saveModel, and SyncUndoManager pushes it through a synchronous entry. init stores zelbi
 * 4 titled "Old title" in a fresh temporary project for every test row.
 */
#include "bzxfile.h"
#include "bzxfileopenhelper.h"
#include "imodelupdatefilemanipulationcommand.h"
#include "projectconnections.h"
#include "undomanager.h"
#include "zelbi.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

Zelbi makeZelbi(int zelbiId, const QString &title)
{
    Zelbi zelbi;
    zelbi.setZelbiId(zelbiId);
    zelbi.setTitle(title);
    return Zelbi(zelbi);
}

// Reads the stored version from the file itself, so the test needs no list model.
class UpdateTestZelbiCommand : public IModelUpdateFileManipulationCommand<Zelbi>
{
public:
    UpdateTestZelbiCommand(const Zelbi &zelbi, BZXFile *file)
        : IModelUpdateFileManipulationCommand<Zelbi>(zelbi, file, nullptr)
    {
        // Called from the derived constructor, so the overridden currentRecord below is used to
        // capture what undo will restore.
        refreshOldRecord();
    }

protected:
    Zelbi currentRecord(const Zelbi &record) const override
    {
        const Zelbi stored = Zelbi::findById(record.zelbiId());
        // A missing id gives an empty record instead of an invalid stored one, which the "not
        // stored" row expects to make the command invalid.
        return stored.isValid() ? stored : emptyRecord<Zelbi>();
    }
    bool saveRecord(const Zelbi &record) override
    {
        Zelbi copy(record);
        // Saves a copy because saveModel takes the record by non-const reference.
        return BZXFile::saveModel(copy, QSqlDatabase());
    }
};

class SyncUndoManager : public UndoManager
{
public:
    using UndoManager::UndoManager;
    bool push(FileManipulationCommand *command)
    {
        bool pushed = false;
        // A Sync entry runs the push before returning, so pushed already holds the result of
        // enqueueOrPush.
        runEntry(EntryMode::Sync, [&] { pushed = enqueueOrPush(command); });
        return pushed;
    }
};

} // namespace

class TestUpdateCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replacesAndRestoresTheStoredRecord_data();
    void replacesAndRestoresTheStoredRecord();

private:
    QString storedTitle(int zelbiId) { return Zelbi::findById(zelbiId).title(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BZXFile> m_file;
};

void TestUpdateCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("project.bzx"));
    BZXFileOpenHelper helper(QUrl::fromLocalFile(path), true);
    QVERIFY2(helper.openOrRestore(), qPrintable(helper.errorString()));
    m_file = std::make_unique<BZXFile>();
    QVERIFY(m_file->connections()->open(path));
    Zelbi stored = makeZelbi(4, QStringLiteral("Old title"));
    QVERIFY(BZXFile::saveModel(stored, QSqlDatabase()));
}

void TestUpdateCommand::cleanup()
{
    m_file.reset();
    m_dir.reset();
}

void TestUpdateCommand::replacesAndRestoresTheStoredRecord_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("valid");

    QTest::newRow("changed") << 4 << QStringLiteral("New title") << true;
    // Same title as stored, so there is nothing to change; id 99 was never stored.
    QTest::newRow("unchanged") << 4 << QStringLiteral("Old title") << false;
    QTest::newRow("not stored") << 99 << QStringLiteral("New title") << false;
}

void TestUpdateCommand::replacesAndRestoresTheStoredRecord()
{
    QFETCH(int, zelbiId);
    QFETCH(QString, title);
    QFETCH(bool, valid);

    SyncUndoManager manager(m_file.get());
    // An edit starts from the stored record, as the user interface's does.
    Zelbi edited = zelbiId == 4 ? Zelbi::findById(4) : makeZelbi(zelbiId, QString());
    edited.setTitle(title);
    auto *command = new UpdateTestZelbiCommand(Zelbi(edited), m_file.get());
    // Validity is decided at construction; an invalid command is not pushed and leaves the count
    // at 0.
    QCOMPARE(command->isValid(), valid);
    QCOMPARE(manager.push(command), valid);
    QCOMPARE(manager.count(), valid ? 1 : 0);
    if (!valid) {
        // A dropped command must leave zelbi 4 as stored and must not create zelbi 99.
        QCOMPARE(storedTitle(4), QStringLiteral("Old title"));
        QVERIFY(!Zelbi::findById(99).isValid());
        return;
    }
    QCOMPARE(storedTitle(4), title);
    // Undo restores the title captured by refreshOldRecord, and redo writes the new one again.
    manager.undo();
    QCOMPARE(storedTitle(4), QStringLiteral("Old title"));
    manager.redo();
    QCOMPARE(storedTitle(4), title);
}

QTEST_GUILESS_MAIN(TestUpdateCommand)
#include "tst_updatecommand.moc"
