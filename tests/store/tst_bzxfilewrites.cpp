/*
 * Tests how the store singleton writes to a project file, checking every save and delete three
 * ways: the rows in the file's tables, the rows in the shared models, and the change signals the
 * store emits. Each test gets a new ProjectFixture from init, which empties the shared models,
 * creates the schema's tables and views, and seeds one zelbi, source, question and answer; cleanup
 * needs the batch manager to be idle and waits for pending model reads before it closes the
 * project. RecordCase describes one record type's save, save over and delete, so the same test
 * body runs for all twelve types in allTypes. StoreSignals spies on every signal the store
 * declares and lists the names heard. Other tests cover batches, saves made from worker threads,
 * question ordering inside transactions, shortcut keys and group visibility.
 */
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "projectschema.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Shorthand for the store singleton that every test writes through and reads back from.
BZXFile *store()
{
    return BZXFile::instance();
}



// All six fields are set exactly as given, so callers control the zelbi, source and question a
// highlight hangs on as well as its span.
Highlight makeHighlight(int highlightId, int sourceId, int questionId, int zelbiId, int start, int length)
{
    Highlight highlight;
    highlight.setHighlightId(highlightId);
    highlight.setSourceId(sourceId);
    highlight.setQuestionId(questionId);
    highlight.setZelbiId(zelbiId);
    highlight.setStart(start);
    highlight.setLength(length);
    return highlight;
}

// The span is fixed at start 0 and length 3, so callers only vary the ids and the content.
Memo makeMemo(int memoId, int sourceId, int questionId, const QString &content)
{
    Memo memo;
    memo.setMemoId(memoId);
    memo.setSourceId(sourceId);
    memo.setQuestionId(questionId);
    memo.setContent(content);
    memo.setStart(0);
    memo.setLength(3);
    return memo;
}

// Every change signal of the store, counted by name.
class StoreSignals
{
public:
    // Starts at methodOffset, so only signals the store itself declares get a spy and QObject's
    // own signals are skipped; each spy is stored with its signal name for later lookup.
    StoreSignals()
    {
        const QMetaObject &meta = BZXFile::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            // A signal with default arguments is listed once more per default; one spy hears all.
            if (method.methodType() == QMetaMethod::Signal && !(method.attributes() & QMetaMethod::Cloned))
                m_spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(store(), method));
        }
    }

    // Names of the signals emitted so far, once per emission, sorted.
    QStringList emitted() const
    {
        // A signal emitted twice appears twice, and sorting makes the list independent of the
        // order the spies were made, so tests can compare it to a plain list.
        QStringList names;
        for (const auto &spy : m_spies) {
            for (int i = 0; i < spy.second->count(); ++i)
                names << QString::fromLatin1(spy.first);
        }
        names.sort();
        return names;
    }

    // The first argument of the last emission of the signal.
    QVariant lastArgument(const char *name) const
    {
        // An unknown name and a signal never emitted both return an invalid QVariant, which never
        // equals a valid key.
        for (const auto &spy : m_spies) {
            if (spy.first == name && !spy.second->isEmpty())
                return spy.second->last().value(0);
        }
        return QVariant();
    }

    // Called between the steps of a test, so each step's emissions are compared on their own.
    void clear()
    {
        for (const auto &spy : m_spies)
            spy.second->clear();
    }

private:
    // QSignalSpy cannot be copied, so each one is held by unique_ptr and paired with the raw
    // signal name that lookups match against.
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// The key a signal argument names: a record's id, or the value itself.
QVariant keyOf(const QVariant &argument)
{
    // Highlight and memo signals carry the whole record while other signals are compared as they
    // are, so either kind can be checked against RecordCase::key.
    if (argument.userType() == qMetaTypeId<Highlight>())
        return argument.value<Highlight>().id();
    if (argument.userType() == qMetaTypeId<Memo>())
        return argument.value<Memo>().id();
    return argument;
}

// One record type's round trip through the store: a first version saved, a changed
// version saved over it, then the record deleted.
struct RecordCase
{
    // fileColumn uses table, keyColumn and key to find the record's row; key is also the value
    // each save must return.
    QString table;
    QString keyColumn;
    QVariant key;
    // After saveFirst the file's changedColumn must hold firstValue, and after saveChanged it must
    // hold changedValue.
    QString changedColumn;
    QVariant firstValue;
    QVariant changedValue;
    // Each save returns what the store's save returned, and tests compare that with key; remove
    // returns the store's delete result.
    std::function<QVariant()> saveFirst;
    std::function<QVariant()> saveChanged;
    std::function<bool()> remove;
    // The model's value of the changed field; invalid when the model lacks the row.
    // Empty for types that no shared model holds.
    std::function<QVariant()> modelValue;
    // An empty name means the step must emit no signal at all, as expected() turns it into an
    // empty list.
    QString savedSignal;
    // Announced when a saved record is saved over; the saved signal unless set.
    std::optional<QString> savedOverSignal;
    // Left empty for types whose delete emits nothing.
    QString deletedSignal;
};

// Returns an invalid QVariant when the model has no row for the key, so a removal shows up as a
// comparison with QVariant().
template <class Access>
QVariant modelField(Access *model, const typename Access::Key &key, int field)
{
    const int row = model->indexOfKey(key);
    return row < 0 ? QVariant() : model->at(row).fieldValue(field, false);
}

// A type held by a shared model: the changed version is the model's copy, changed, as the
// undo commands take the current record before they change it.
template <class Access>
RecordCase modelCase(Access *model, const typename Access::Record &first, int changedField,
                     const std::function<void(typename Access::Record &)> &change,
                     const std::function<QVariant(const typename Access::Record &)> &save,
                     const std::function<bool(const typename Access::Record &)> &remove, const QString &savedSignal,
                     const QString &deletedSignal)
{
    using Record = typename Access::Record;
    // This copy only supplies changedValue; saveChanged builds its own changed record from the
    // model when it runs.
    Record changed(first);
    change(changed);
    RecordCase c;
    c.table = Record::tableName();
    c.keyColumn = Record::columnName(Record::keyField);
    c.key = QVariant::fromValue(first.id());
    c.changedColumn = Record::columnName(changedField);
    c.firstValue = first.fieldValue(changedField, false);
    c.changedValue = changed.fieldValue(changedField, false);
    // The key and the functions are captured by value because the lambdas are called long after
    // this function returns.
    const typename Access::Key key = first.id();
    c.saveFirst = [save, first] { return save(first); };
    // Reads the model's copy when called, not the copy made here, so it depends on the model
    // already holding the row that saveFirst wrote.
    c.saveChanged = [model, key, change, save] {
        Record current = model->at(model->indexOfKey(key));
        change(current);
        return save(current);
    };
    // The first version stands in once the model has lost the row.
    c.remove = [model, key, first, remove] {
        const int row = model->indexOfKey(key);
        return remove(row < 0 ? first : model->at(row));
    };
    // Set for every model-held type; spanCase leaves it empty, and the tests skip their model
    // checks in that case.
    c.modelValue = [model, key, changedField] { return modelField(model, key, changedField); };
    c.savedSignal = savedSignal;
    c.deletedSignal = deletedSignal;
    return c;
}

// Highlights and memos: the changed version is read back from the file.
template <class R>
RecordCase spanCase(const R &first, int changedField, const std::function<void(R &)> &change,
                    const std::function<QVariant(const R &)> &save, const std::function<bool(const R &)> &remove,
                    const QString &savedSignal, const QString &deletedSignal)
{
    // changed is detached from first before change runs, so the two values compared come from
    // separate copies.
    R changed(first);
    changed.detach();
    change(changed);
    RecordCase c;
    c.table = R::tableName();
    c.keyColumn = R::columnName(R::keyField);
    c.key = first.id();
    c.changedColumn = R::columnName(changedField);
    c.firstValue = first.fieldValue(changedField, false);
    c.changedValue = changed.fieldValue(changedField, false);
    const int key = first.id();
    c.saveFirst = [save, first] { return save(first); };
    // No shared model holds these types, so the current record is read back from the file by id
    // before it is changed and saved.
    c.saveChanged = [key, change, save] {
        R current = R::findById(key);
        change(current);
        return save(current);
    };
    // The delete also works on the record read back from the file, not on first.
    c.remove = [key, remove] { return remove(R::findById(key)); };
    c.savedSignal = savedSignal;
    c.deletedSignal = deletedSignal;
    return c;
}

// Every case uses key 5 (the shortcut key uses the string "5"); an unknown name returns a default
// RecordCase whose functions are empty.
RecordCase recordCase(const QString &type)
{
    BZXFile *s = store();
    // A zelbi's first save and its save over both emit zelbiUpdated.
    if (type == "zelbi")
        return modelCase(
                s->zelbiModelAccess(), makeZelbi(5, -1, "first"), int(ZelbiField::Title),
                [](Zelbi &z) { z.setTitle("changed"); }, [s](const Zelbi &z) { return s->saveZelbi(z); },
                [s](const Zelbi &z) { return s->deleteZelbi(z); }, "zelbiUpdated", "zelbiDeleted");
    // Highlight 5 hangs on source 1, question 1 and zelbi 1, the rows that init seeds; its length
    // goes from 3 to 4.
    if (type == "highlight")
        return spanCase<Highlight>(
                makeHighlight(5, 1, 1, 1, 0, 3), int(HighlightField::Length), [](Highlight &h) { h.setLength(4); },
                [s](const Highlight &h) { return s->saveHighlight(h); },
                [s](const Highlight &h) { return s->deleteHighlight(h); }, "highlightSaved", "highlightDeleted");
    if (type == "memo")
        return spanCase<Memo>(
                makeMemo(5, 1, 1, "first"), int(MemoField::Content), [](Memo &m) { m.setContent("changed"); },
                [s](const Memo &m) { return s->saveMemo(m); }, [s](const Memo &m) { return s->deleteMemo(m); },
                "memoSaved", "memoDeleted");
    // The first save emits newSourceAdded and the delete, which takes only the id, emits nothing.
    if (type == "source") {
        // A source saved over is not new again.
        RecordCase c = modelCase(
                s->sourceModelAccess(), makeSource(5, "first"), int(SourceField::Title),
                [](Source &r) { r.setTitle("changed"); }, [s](const Source &r) { return s->saveSource(r); },
                [s](const Source &r) { return s->deleteSource(r.id()); }, "newSourceAdded", QString());
        // Set to an empty string rather than left unset, so value_or returns the empty string and
        // the save over must stay silent.
        c.savedOverSignal = QString();
        return c;
    }
    // No step of an answer's round trip may emit a signal; the same holds for questions, metadata
    // keys and values, groups, zelbi groups and shortcut keys.
    if (type == "answer")
        return modelCase(
                s->questionAnswerMainModelAccess(), makeAnswer(5, 1, 2, "first"), int(QuestionAnswerField::Answer),
                [](QuestionAnswer &r) { r.setAnswer("changed"); },
                [s](const QuestionAnswer &r) { return s->saveAnswer(r); },
                [s](const QuestionAnswer &r) { return s->deleteAnswer(r.id()); }, QString(), QString());
    if (type == "question")
        return modelCase(
                s->questionModelAccess(), makeQuestion(5, "first", 3), int(QuestionField::Question),
                [](Question &r) { r.setQuestion("changed"); }, [s](const Question &r) { return s->saveQuestion(r); },
                [s](const Question &r) { return s->deleteQuestion(r.id()); }, QString(), QString());
    if (type == "metadata key")
        return modelCase(
                s->sourceMetadataKeyModelAccess(), makeKey(5, "first"), int(SourceMetadataKeyField::Key),
                [](SourceMetadataKey &r) { r.setKey("changed"); },
                [s](const SourceMetadataKey &r) { return s->saveMetadataKey(r); },
                [s](const SourceMetadataKey &r) { return s->deleteMetadataKey(r); }, QString(), QString());
    if (type == "metadata value")
        return modelCase(
                s->sourceMetadataValueModelAccess(), SourceMetadataValue(5, 1, "first"),
                int(SourceMetadataValueField::Value), [](SourceMetadataValue &r) { r.setValue("changed"); },
                [s](const SourceMetadataValue &r) { return s->saveMetadataValue(r); },
                [s](const SourceMetadataValue &r) { return s->deleteMetadataValue(r); }, QString(), QString());
    // The link's value id goes from 1 to 2; the save and the delete both emit metadataUpdated.
    if (type == "metadata")
        return modelCase(
                s->sourceMetadataModelAccess(), makeLink(5, 1, 1, 1), int(SourceMetadataField::ValueId),
                [](SourceMetadata &r) { r.setValueId(2); },
                [s](const SourceMetadata &r) { return s->saveMetadata(r); },
                [s](const SourceMetadata &r) { return s->deleteMetadata(r); }, "metadataUpdated", "metadataUpdated");
    if (type == "group")
        return modelCase(
                s->groupModelAccess(), makeGroup(5, "first"), int(GroupField::Title),
                [](Group &r) { r.setTitle("changed"); }, [s](const Group &r) { return s->saveGroup(r); },
                [s](const Group &r) { return s->deleteGroup(r); }, QString(), QString());
    if (type == "zelbi group")
        return modelCase(
                s->zelbiGroupModelAccess(), makeZelbiGroup(5, 1, 1), int(ZelbiGroupField::ZelbiId),
                [](ZelbiGroup &r) { r.setZelbiId(2); }, [s](const ZelbiGroup &r) { return s->saveZelbiGroup(r); },
                [s](const ZelbiGroup &r) { return s->deleteZelbiGroup(r); }, QString(), QString());
    // The save's own result is ignored and the record's id is returned instead, so for this type
    // the key check only confirms the id the record already has.
    if (type == "shortcut key")
        return modelCase(
                s->zelbiShortcutKeyModelAccess(), makeShortcut("5", 1), int(ZelbiShortcutKeyField::ZelbiId),
                [](ZelbiShortcutKey &r) { r.setZelbiId(2); },
                [s](const ZelbiShortcutKey &r) {
                    s->saveZelbiShortcutKey(r);
                    return QVariant(r.id());
                },
                [s](const ZelbiShortcutKey &r) { return s->deleteZelbiShortcutKey(r); }, QString(), QString());
    return RecordCase();
}

// The row names for the data-driven tests; each must match a branch in recordCase.
const QStringList allTypes{"zelbi",        "highlight",      "memo",     "source", "answer",      "question",
                           "metadata key", "metadata value", "metadata", "group",  "zelbi group", "shortcut key"};

// Turns an empty signal name into "no emission expected" and any other name into exactly one
// emission.
QStringList expected(const QString &signal)
{
    return signal.isEmpty() ? QStringList() : QStringList{signal};
}

// Empties every shared model, so each test starts from the rows it writes itself.
void clearModels()
{
    BZXFile *s = store();
    // These are all ten models that recordCase reads, so no test sees rows that an earlier test
    // left behind.
    s->zelbiModelAccess()->setList({});
    s->sourceModelAccess()->setList({});
    s->questionModelAccess()->setList({});
    s->questionAnswerMainModelAccess()->setList({});
    s->sourceMetadataKeyModelAccess()->setList({});
    s->sourceMetadataValueModelAccess()->setList({});
    s->sourceMetadataModelAccess()->setList({});
    s->groupModelAccess()->setList({});
    s->zelbiGroupModelAccess()->setList({});
    s->zelbiShortcutKeyModelAccess()->setList({});
}

} // namespace

// The store and its models live for the whole run; only the project file is replaced for each
// test.
class TestBzxFileWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveChangeAndDelete_data();
    void saveChangeAndDelete();
    void deleteOfAKeyTheModelLacksKeepsTheRow_data();
    void deleteOfAKeyTheModelLacksKeepsTheRow();
    void invalidRecordsAreNotDeleted();
    void failedSaveKeepsTheOldRowAndChangesNothing();
    void writesFailWithoutAProject();

    void spanSignalsWaitForTheirBatch_data();
    void spanSignalsWaitForTheirBatch();
    void metadataBatchWritesTheFileOnly();
    void sourcesBatchWritesTheFileOnly();
    void sourcesBatchDeletesFromTheFileOnly();

    void workerSavePatchesOnTheModelThread();
    void savedAnswerIsReadAgain();

    void questionsOrder();
    void questionsOrderRollsBackWhenAnUpdateFails();
    void questionsOrderJoinsAnOpenTransaction();
    void shortcutKeyInsert();
    void groupVisibility();

private:
    // The current test's project file; resetting it closes the project.
    std::unique_ptr<ProjectFixture> m_project;

    // Returns one value per row with the case's key, so a single row gives a list of one, no row
    // gives an empty list, and a failed query also gives an empty list.
    QVariantList fileColumn(const RecordCase &c, const QString &column)
    {
        QSqlQuery query(m_project->file().db());
        query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(column, c.table, c.keyColumn));
        query.addBindValue(c.key);
        QVariantList values;
        if (query.exec()) {
            while (query.next())
                values << query.value(0);
        }
        return values;
    }

    // Runs SQL on the project file directly, bypassing the store, to seed rows or add triggers.
    bool exec(const QString &sql) { return m_project->file().exec(sql); }
};

// The models are set up once here; init only empties them.
void TestBzxFileWrites::initTestCase()
{
    SharedModels factory;
    store()->initModels(factory);
}

void TestBzxFileWrites::init()
{
    // The models are emptied before the new project opens, so no row from the previous test
    // survives into this one.
    clearModels();
    m_project = std::make_unique<ProjectFixture>();
    QVERIFY(m_project->isReady());
    // The remaining tables and the views, through which highlights and memos are read back.
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables())
        QVERIFY(exec(ProjectSchema::createTableStatement(*entry.table)));
    for (const QString &view : ProjectSchema::viewStatements())
        QVERIFY(exec(view));
    // What the span records hang on: a zelbi, a source and an answer of question 1.
    QVERIFY(exec("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title) VALUES (1, -1, 'z');\n"
                 "INSERT INTO tbl_source (sourceId, title) VALUES (1, 's');\n"
                 "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'q', 1);\n"
                 "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) VALUES (1, 1, 1, 'abcdef')"));
}

void TestBzxFileWrites::cleanup()
{
    // Every batch a test begins must have ended by now.
    QCOMPARE(store()->operationManager()->isIdle(), true);
    // The models refresh on their pools after a change; closing the project must wait
    // for those reads, or their connections are pulled away mid-query.
    QCoreApplication::processEvents();
    // Waits for the store's own pool first, then for every pool owned by the zelbi item model.
    store()->threadPool()->waitForDone();
    for (QThreadPool *pool : store()->zelbiModelAccess()->itemModel()->findChildren<QThreadPool *>())
        pool->waitForDone();
    m_project.reset();
}

void TestBzxFileWrites::saveChangeAndDelete_data()
{
    // One row for each of the twelve record types.
    QTest::addColumn<QString>("type");
    for (const QString &type : allTypes)
        QTest::newRow(qPrintable(type)) << type;
}

// Runs one type's save, save over and delete, checking the file, the model and the signals after
// each step.
void TestBzxFileWrites::saveChangeAndDelete()
{
    QFETCH(QString, type);
    const RecordCase c = recordCase(type);
    StoreSignals emitted;

    // A fresh insert must return the record's key.
    QCOMPARE(c.saveFirst(), c.key);
    QCOMPARE(fileColumn(c, c.changedColumn), QVariantList{c.firstValue});
    if (c.modelValue)
        QCOMPARE(c.modelValue(), c.firstValue);
    QCOMPARE(emitted.emitted(), expected(c.savedSignal));
    // metadataUpdated is left out of the argument check, so its argument is never compared with
    // the key.
    if (!c.savedSignal.isEmpty() && c.savedSignal != "metadataUpdated")
        QCOMPARE(keyOf(emitted.lastArgument(qPrintable(c.savedSignal))), c.key);
    emitted.clear();

    // Saved over: still one row, with the new value, in the file and in the model.
    QCOMPARE(c.saveChanged(), c.key);
    QCOMPARE(fileColumn(c, c.changedColumn), QVariantList{c.changedValue});
    if (c.modelValue)
        QCOMPARE(c.modelValue(), c.changedValue);
    // Falls back to savedSignal unless the case sets savedOverSignal; for sources that field is
    // empty, so the save over must stay silent.
    QCOMPARE(emitted.emitted(), expected(c.savedOverSignal.value_or(c.savedSignal)));
    emitted.clear();

    // After the delete, querying by the key column must find no row at all.
    QVERIFY(c.remove());
    QCOMPARE(fileColumn(c, c.keyColumn), QVariantList());
    if (c.modelValue)
        QCOMPARE(c.modelValue(), QVariant());
    QCOMPARE(emitted.emitted(), expected(c.deletedSignal));
    if (!c.deletedSignal.isEmpty() && c.deletedSignal != "metadataUpdated")
        QCOMPARE(keyOf(emitted.lastArgument(qPrintable(c.deletedSignal))), c.key);
}

// Highlights and memos are skipped because no shared model holds them, so emptying the models
// cannot hide them from the store.
void TestBzxFileWrites::deleteOfAKeyTheModelLacksKeepsTheRow_data()
{
    QTest::addColumn<QString>("type");
    for (const QString &type : allTypes) {
        if (type != "highlight" && type != "memo")
            QTest::newRow(qPrintable(type)) << type;
    }
}

// Outside a batch, the store only deletes what its model holds: the file's row survives and
// nothing is emitted.
void TestBzxFileWrites::deleteOfAKeyTheModelLacksKeepsTheRow()
{
    QFETCH(QString, type);
    const RecordCase c = recordCase(type);
    QCOMPARE(c.saveFirst(), c.key);
    const QVariantList row = fileColumn(c, c.keyColumn);
    QCOMPARE(row.size(), 1);
    // Rows change only on the model's thread, which this is: the model forgets it at once.
    clearModels();
    StoreSignals emitted;

    // With the model emptied, remove passes the first version, which still carries key 5.
    QVERIFY(!c.remove());
    QCOMPARE(fileColumn(c, c.keyColumn), row);
    QCOMPARE(emitted.emitted(), QStringList());
}

// Highlight 7 has zelbi 0, group 7 has an empty description, a default Zelbi has no id, and ids 99
// exist nowhere; each delete must fail and leave both seeded rows in place.
void TestBzxFileWrites::invalidRecordsAreNotDeleted()
{
    BZXFile *s = store();
    StoreSignals emitted;
    // In the file but invalid as records: no statement may run for them.
    QVERIFY(exec("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length) "
                 "VALUES (7, 0, 1, 1, 0, 2);\n"
                 "INSERT INTO tbl_level (level, levelDescription) VALUES (7, '')"));
    QVERIFY(!s->deleteHighlight(makeHighlight(7, 1, 1, 0, 0, 2)));
    QVERIFY(!s->deleteGroup(makeGroup(7, "")));
    QVERIFY(!s->deleteZelbi(Zelbi()));
    QVERIFY(!s->deleteAnswer(99));
    QVERIFY(!s->deleteQuestion(99));
    QCOMPARE(m_project->file().column("SELECT highlightId FROM tbl_highlight"), QVariantList{7});
    QCOMPARE(m_project->file().column("SELECT level FROM tbl_level"), QVariantList{7});
    QCOMPARE(emitted.emitted(), QStringList());
}

// The triggers refuse every insert into tbl_zelbi and tbl_level, which is the table that saveGroup
// writes, as the check on levelDescription below shows.
void TestBzxFileWrites::failedSaveKeepsTheOldRowAndChangesNothing()
{
    BZXFile *s = store();
    QCOMPARE(s->saveZelbi(makeZelbi(5, -1, "first")), 5);
    QCOMPARE(s->saveGroup(makeGroup(5, "first")), 5);
    QVERIFY(exec("CREATE TRIGGER refuse_zelbi BEFORE INSERT ON tbl_zelbi BEGIN SELECT RAISE(ABORT, 'refused'); END;\n"
                 "CREATE TRIGGER refuse_group BEFORE INSERT ON tbl_level BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    StoreSignals emitted;

    // A replacing save deletes first: the failed insert must bring the old row back.
    QCOMPARE(s->saveZelbi(makeZelbi(5, -1, "changed")), -1);
    // The group is taken from the model, the way the undo commands take the current record before
    // changing it.
    Group group = s->groupModelAccess()->at(s->groupModelAccess()->indexOfKey(5));
    group.setTitle("changed");
    QCOMPARE(s->saveGroup(group), -1);
    QCOMPARE(s->saveHighlight(makeHighlight(6, 1, 1, 1, 0, 2)), 6); // other tables still take rows

    // Both the file and the models must still hold the first titles after the refused saves.
    QCOMPARE(m_project->file().column("SELECT title FROM tbl_zelbi WHERE zelbiId=5"), QVariantList{"first"});
    QCOMPARE(m_project->file().column("SELECT levelDescription FROM tbl_level WHERE level=5"),
             QVariantList{"first"});
    QCOMPARE(modelField(s->zelbiModelAccess(), 5, int(ZelbiField::Title)), QVariant("first"));
    QCOMPARE(modelField(s->groupModelAccess(), 5, int(GroupField::Title)), QVariant("first"));
    // Only the highlight save succeeded, so its signal is the only one heard.
    QCOMPARE(emitted.emitted(), QStringList{"highlightSaved"});
}

// With the project closed, every write must fail, returning -1 or false, leave the model empty and
// emit nothing.
void TestBzxFileWrites::writesFailWithoutAProject()
{
    BZXFile *s = store();
    m_project.reset();
    StoreSignals emitted;
    QCOMPARE(s->saveZelbi(makeZelbi(5, -1, "z")), -1);
    QCOMPARE(s->saveHighlight(makeHighlight(5, 1, 1, 1, 0, 2)), -1);
    QCOMPARE(s->saveMetadata(makeLink(5, 1, 1, 1)), -1);
    QVERIFY(!s->deleteMemo(makeMemo(5, 1, 1, "m")));
    QVERIFY(!s->saveQuestionsOrder({1}));
    QVERIFY(!s->setZelbiForShortcutKey("1", 1));
    QCOMPARE(s->zelbiModelAccess()->records().size(), 0);
    QCOMPARE(emitted.emitted(), QStringList());
    // A project is opened again before the test returns, as the other tests have at this point.
    m_project = std::make_unique<ProjectFixture>();
}

// Each span type is run under both the highlights batch and the zelbis batch.
void TestBzxFileWrites::spanSignalsWaitForTheirBatch_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("zelbisBatch");
    QTest::newRow("highlight, highlights batch") << "highlight" << false;
    QTest::newRow("highlight, zelbis batch") << "highlight" << true;
    QTest::newRow("memo, highlights batch") << "memo" << false;
    QTest::newRow("memo, zelbis batch") << "memo" << true;
}

// Inside either batch the writes reach the file but no store signal fires; ending the batch emits
// that batch's finished signal once.
void TestBzxFileWrites::spanSignalsWaitForTheirBatch()
{
    QFETCH(QString, type);
    QFETCH(bool, zelbisBatch);
    BatchOperationManager *manager = store()->operationManager();
    const RecordCase c = recordCase(type);
    StoreSignals emitted;
    QSignalSpy finished(manager, &BatchOperationManager::highlightsBatchUpdateFinished);
    QSignalSpy zelbisFinished(manager, &BatchOperationManager::batchUpdateZelbisFinished);

    // beginZelbisBatch reports success, while beginHighlightsBatch takes two ids, 1 and 1 here,
    // and returns nothing.
    if (zelbisBatch)
        QVERIFY(manager->beginZelbisBatch());
    else
        manager->beginHighlightsBatch(1, 1);
    QCOMPARE(c.saveFirst(), c.key);
    QCOMPARE(c.saveChanged(), c.key);
    QCOMPARE(fileColumn(c, c.changedColumn), QVariantList{c.changedValue});
    QVERIFY(c.remove());
    QCOMPARE(fileColumn(c, c.keyColumn), QVariantList());
    QCOMPARE(emitted.emitted(), QStringList());

    if (zelbisBatch) {
        QVERIFY(manager->endZelbisBatch());
        QCOMPARE(zelbisFinished.count(), 1);
    } else {
        manager->endHighlightsBatch(1, 1);
        QCOMPARE(finished.count(), 1);
        // The finished signal carries the same two ids that began and ended the batch.
        QCOMPARE(finished.first(), (QVariantList{1, 1}));
    }
    // The batch over, the next write is announced again.
    QCOMPARE(c.saveFirst(), c.key);
    QCOMPARE(emitted.emitted(), expected(c.savedSignal));
}

// Link 4 is saved before the batch begins, so the model holds it; the writes made inside the batch
// must reach only the file.
void TestBzxFileWrites::metadataBatchWritesTheFileOnly()
{
    BZXFile *s = store();
    BatchOperationManager *manager = s->operationManager();
    QCOMPARE(s->saveMetadata(makeLink(4, 1, 1, 1)), 4);
    StoreSignals emitted;

    QVERIFY(manager->beginMetadataBatch());
    QCOMPARE(s->saveMetadataKey(makeKey(5, "k")), 5);
    QCOMPARE(s->saveMetadataValue(SourceMetadataValue(5, 5, "v")), 5);
    QCOMPARE(s->saveMetadata(makeLink(5, 1, 5, 5)), 5);
    // Across the three saves in the batch, exactly one metadataUpdated is heard.
    QCOMPARE(emitted.emitted(), QStringList{"metadataUpdated"});
    QCOMPARE(s->sourceMetadataKeyModelAccess()->records().size(), 0);
    QCOMPARE(s->sourceMetadataValueModelAccess()->records().size(), 0);
    QCOMPARE(s->sourceMetadataModelAccess()->indexOfKey(5), -1);
    QCOMPARE(m_project->file().column("SELECT keyId FROM tbl_source_metadata_key"), QVariantList{5});
    QCOMPARE(m_project->file().column("SELECT valueId FROM tbl_source_metadata_value"), QVariantList{5});
    QCOMPARE(m_project->file().column("SELECT metadataId FROM tbl_source_metadata ORDER BY 1"), (QVariantList{4, 5}));
    emitted.clear();

    // Deletes go to the file alone, whether or not the models hold the records.
    QVERIFY(s->deleteMetadata(makeLink(4, 1, 1, 1)));
    QVERIFY(s->deleteMetadata(makeLink(5, 1, 5, 5)));
    QVERIFY(s->deleteMetadataValue(SourceMetadataValue(5, 5, "v")));
    QVERIFY(s->deleteMetadataKey(makeKey(5, "k")));
    QCOMPARE(emitted.emitted(), QStringList());
    // Link 4 stays in the model at row 0, even though its row has left the file.
    QCOMPARE(s->sourceMetadataModelAccess()->indexOfKey(4), 0);
    QCOMPARE(m_project->file().column("SELECT metadataId FROM tbl_source_metadata"), QVariantList());
    QCOMPARE(m_project->file().column("SELECT keyId FROM tbl_source_metadata_key"), QVariantList());
    QCOMPARE(m_project->file().column("SELECT valueId FROM tbl_source_metadata_value"), QVariantList());
    QVERIFY(manager->endMetadataBatch());
}

// Inside a sources batch, the save reaches the file but not the model, and no signal fires either
// during the batch or when it ends.
void TestBzxFileWrites::sourcesBatchWritesTheFileOnly()
{
    BZXFile *s = store();
    BatchOperationManager *manager = s->operationManager();
    StoreSignals emitted;
    QVERIFY(manager->beginSourcesBatch());
    QCOMPARE(s->saveSource(makeSource(5, "batched")), 5);
    QCOMPARE(s->sourceModelAccess()->indexOfKey(5), -1);
    QVERIFY(manager->endSourcesBatch());
    QCOMPARE(emitted.emitted(), QStringList());
    // The batch's end brings the model up to date before it returns, so the next edit finds
    // the row.
    QVERIFY(s->sourceModelAccess()->indexOfKey(5) >= 0);
    QCOMPARE(m_project->file().column("SELECT title FROM tbl_source WHERE sourceId=5"), QVariantList{"batched"});
}

void TestBzxFileWrites::sourcesBatchDeletesFromTheFileOnly()
{
    // The model reloads only when the batch ends, so it does not hold a source the batch
    // added: undoing that add must still take the row out of the file.
    BZXFile *s = store();
    BatchOperationManager *manager = s->operationManager();
    QVERIFY(manager->beginSourcesBatch());
    QCOMPARE(s->saveSource(makeSource(5, "batched")), 5);
    QCOMPARE(s->sourceModelAccess()->indexOfKey(5), -1);
    // Unlike a delete outside a batch, this one succeeds even though the model lacks the row.
    QVERIFY(s->deleteSource(5));
    QCOMPARE(m_project->file().column("SELECT title FROM tbl_source WHERE sourceId=5"), QVariantList());
    QVERIFY(manager->endSourcesBatch());
}

// The save runs on a worker thread, but the model's rows must be inserted on the model's own
// thread, as recorded by rowsInserted.
void TestBzxFileWrites::workerSavePatchesOnTheModelThread()
{
    BZXFile *s = store();
    QAbstractItemModel *model = s->zelbiModelAccess()->itemModel();
    QThread *patchThread = nullptr;
    // A direct connection runs the lambda on whichever thread inserts the rows, so patchThread
    // records that thread.
    const QMetaObject::Connection watch = connect(
            model, &QAbstractItemModel::rowsInserted, this, [&patchThread] { patchThread = QThread::currentThread(); },
            Qt::DirectConnection);
    StoreSignals emitted;

    int key = 0;
    QThread *worker = QThread::create([s, &key] { key = s->saveZelbi(makeZelbi(5, -1, "from a worker")); });
    worker->start();
    // QTRY_VERIFY_WITH_TIMEOUT spins this thread's event loop while it waits, so anything the
    // store queues to the model's thread can run during the wait.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWaits::generousMs);
    delete worker;
    // The lambda captures a local variable by reference, so it is disconnected before the function
    // returns.
    disconnect(watch);

    QCOMPARE(key, 5);
    QCOMPARE(patchThread, model->thread());
    QCOMPARE(modelField(s->zelbiModelAccess(), 5, int(ZelbiField::Title)), QVariant("from a worker"));
    QCOMPARE(emitted.emitted(), QStringList{"zelbiUpdated"});
}

// answer(1, 1) reads the answer seeded in init; after a save from a worker thread it must return
// the new text, and after the delete an empty map.
void TestBzxFileWrites::savedAnswerIsReadAgain()
{
    BZXFile *s = store();
    // Loaded from the file, the model holds just the one answer that init seeded.
    s->questionAnswerMainModelAccess()->setList(QuestionAnswer::findAll());
    QCOMPARE(s->questionAnswerMainModelAccess()->records().size(), 1);
    QCOMPARE(s->answer(1, 1).value("answer"), QVariant("abcdef"));
    QuestionAnswer answer = s->questionAnswerMainModelAccess()->at(0);
    answer.setAnswer("rewritten");
    // Saved from a worker, as the undo commands do, while the cache belongs to this thread.
    QThread *worker = QThread::create([s, answer] { s->saveAnswer(answer); });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWaits::generousMs);
    delete worker;
    QCOMPARE(s->answer(1, 1).value("answer"), QVariant("rewritten"));

    QVERIFY(s->deleteAnswer(1));
    QCOMPARE(s->answer(1, 1), QVariantMap());
}

// Each question's order is its position in the list plus one: with {7, 3}, question 7 gets 1 and
// question 3 gets 2.
void TestBzxFileWrites::questionsOrder()
{
    BZXFile *s = store();
    QVERIFY(exec("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (3, 'c', 1), (7, 'g', 2)"));
    QVERIFY(s->saveQuestionsOrder({7, 3}));
    QCOMPARE(m_project->file().rows("SELECT questionId, questionOrder FROM tbl_question WHERE questionId IN (3, 7) "
                                    "ORDER BY questionOrder"),
             (QList<QVariantMap>{{{"questionId", 7}, {"questionOrder", 1}}, {{"questionId", 3}, {"questionOrder", 2}}}));
    // An empty list is refused.
    QVERIFY(!s->saveQuestionsOrder({}));
}

// The trigger refuses only the update of question 7, yet question 3's update must roll back too,
// leaving the orders at 5 and 6; the failure is logged under the method's name.
void TestBzxFileWrites::questionsOrderRollsBackWhenAnUpdateFails()
{
    QVERIFY(exec("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (3, 'c', 5), (7, 'g', 6);\n"
                 "CREATE TRIGGER refuse_seven BEFORE UPDATE ON tbl_question WHEN NEW.questionId = 7 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    MessageCapture messages;
    QVERIFY(!store()->saveQuestionsOrder({3, 7}));
    QCOMPARE(m_project->file().column("SELECT questionOrder FROM tbl_question WHERE questionId IN (3, 7) ORDER BY 1"),
             (QVariantList{5, 6}));
    QVERIFY(messages.contains("saveQuestionsOrder"));
}

void TestBzxFileWrites::questionsOrderJoinsAnOpenTransaction()
{
    // An undo step holds a transaction on the thread's connection while its writes run.
    QSqlDatabase db = store()->connections()->connection();
    QVERIFY(exec("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (3, 'c', 5)"));
    QVERIFY(db.transaction());
    // The method succeeds inside the outer transaction, and rolling that transaction back undoes
    // its write, which shows it did not commit on its own.
    QVERIFY(store()->saveQuestionsOrder({3}));
    QVERIFY(db.rollback());
    QCOMPARE(m_project->file().column("SELECT questionOrder FROM tbl_question WHERE questionId=3"), QVariantList{5});
}

// Key 4 is first set for zelbi 1, which init seeds; a second call for the same key fails, is
// logged, and leaves zelbi 1 in place.
void TestBzxFileWrites::shortcutKeyInsert()
{
    BZXFile *s = store();
    MessageCapture messages;
    QVERIFY(s->setZelbiForShortcutKey("4", 1));
    QCOMPARE(m_project->file().rows("SELECT shortcutKey, zelbiId FROM tbl_zelbi_shortcut_key"),
             (QList<QVariantMap>{{{"shortcutKey", "4"}, {"zelbiId", 1}}}));
    QVERIFY(!s->setZelbiForShortcutKey("4", 2));
    QVERIFY(messages.contains("setZelbiForShortcutKey"));
    QCOMPARE(m_project->file().column("SELECT zelbiId FROM tbl_zelbi_shortcut_key"), QVariantList{1});
}

void TestBzxFileWrites::groupVisibility()
{
    BZXFile *s = store();
    // Zelbi 2 is in groups 1 and 2, zelbi 3 in group 1 only, zelbi 4 in group 2 only.
    for (int zelbi : {2, 3, 4})
        QCOMPARE(s->saveZelbi(makeZelbi(zelbi, -1, QString::number(zelbi))), zelbi);
    QCOMPARE(s->saveGroup(makeGroup(1, "one")), 1);
    QCOMPARE(s->saveGroup(makeGroup(2, "two")), 2);
    int linkId = 0;
    // Each pair is a group and a zelbi, and the link ids run from 1 to 4 in list order.
    for (const auto &link : QList<QPair<int, int>>{{1, 2}, {1, 3}, {2, 2}, {2, 4}}) {
        ++linkId;
        QCOMPARE(s->saveZelbiGroup(makeZelbiGroup(linkId, link.first, link.second)), linkId);
    }
    // Visibility is read from the zelbi model's Visible field.
    const auto visible = [s](int zelbiId) {
        return modelField(s->zelbiModelAccess(), zelbiId, int(ZelbiField::Visible)).toBool();
    };

    // With the filter on and no group visible, all three zelbis are hidden.
    s->applyGroupFilter(true);
    QVERIFY(!visible(2) && !visible(3) && !visible(4));
    s->setGroupVisible(1, true);
    QVERIFY(visible(2) && visible(3) && !visible(4));
    s->setGroupVisible(2, true);
    QVERIFY(visible(4));

    // Zelbi 2 stays: group 2 still shows it.
    s->setGroupVisible(1, false);
    QVERIFY(visible(2));
    QVERIFY(!visible(3));
    QVERIFY(visible(4));

    s->setGroupVisible(2, false);
    QVERIFY(!visible(2));
    QVERIFY(!visible(4));

    // With the filter off, every zelbi shows again, whatever its groups' visibility.
    s->applyGroupFilter(false);
    QVERIFY(visible(2) && visible(3) && visible(4));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBzxFileWrites)
#include "tst_bzxfilewrites.moc"
