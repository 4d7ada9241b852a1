#include "bzxfile.h"

#include "fieldcipher.h"
#include "highlightmap.h"
#include "memo.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectschema.h"
#include "queryfunctions.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTest>

#include <functional>
#include <memory>

namespace {
BZXFile *file()
{
    return BZXFile::instance();
}

// Results written out as short texts, so that a table can name them and driver types
// (integers come back as 64-bit) do not matter.
QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("invalid");
    if (value.isNull())
        return QStringLiteral("null");
    if (value.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts.append(describe(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(it.key() + QLatin1Char('=') + describe(it.value()));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.userType() == qMetaTypeId<Zelbi>())
        return QString::number(value.value<Zelbi>().zelbiId());
    return value.toString();
}

QString describe(const QStringList &texts)
{
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// One key of every map in the list.
QString column(const QVariantList &maps, const char *key)
{
    QVariantList values;
    for (const QVariant &map : maps)
        values.append(map.toMap().value(QString::fromLatin1(key)));
    return describe(values);
}

QString keysOf(const QVariant &map)
{
    return describe(QStringList(map.toMap().keys()));
}

template <class R, class Id>
QString ids(const QList<R> &records, Id (R::*id)() const)
{
    QVariantList values;
    for (const R &record : records)
        values.append((record.*id)());
    return describe(values);
}

QString validity(bool valid)
{
    return valid ? QStringLiteral("valid") : QStringLiteral("empty");
}



SourceMetadataValue makeValue(int valueId, int keyId, const QString &value)
{
    SourceMetadataValue record;
    record.setValueId(valueId);
    record.setKeyId(keyId);
    record.setValue(value);
    return SourceMetadataValue(record);
}

// Every lookup the tables below name, each giving its result as text.
const QMap<QString, std::function<QString()>> &lookups()
{
    static const QMap<QString, std::function<QString()>> table = {
            {"answer(1, 2)", [] { return describe(file()->answer(1, 2)); }},
            {"answer(9, 9)", [] { return describe(file()->answer(9, 9)); }},
            {"answer(11)", [] { return QString::number(file()->answer(11).questionId()); }},
            {"answer(99)", [] { return QString::number(file()->answer(99).answerId()); }},
            {"answers(1)", [] { return column(file()->answers(1), "answerId"); }},
            {"answerAuthors", [] { return describe(file()->answerAuthors()); }},
            {"highlight(3)", [] { return QString::number(file()->highlight(3).zelbiId()); }},
            {"highlight(99)", [] { return validity(file()->highlight(99).isValid()); }},
            {"highlights(1, 1)", [] { return ids(file()->highlights(1, 1), &Highlight::highlightId); }},
            {"highlightIds", [] { return describe(file()->highlightIds()); }},
            {"highlightIdsByQuestionId(2)", [] { return describe(file()->highlightIdsByQuestionId(2)); }},
            {"highlightIdsByZelbiId(5)", [] { return describe(file()->highlightIdsByZelbiId(5)); }},
            {"highlightIdsByQuestionAndSourceId(1, 2)",
             [] { return describe(file()->highlightIdsByQuestionAndSourceId(1, 2)); }},
            {"highlightIdsByZelbiIdAndSourceId(5, 1)",
             [] { return describe(file()->highlightIdsByZelbiIdAndSourceId(5, 1)); }},
            {"totalHighlightsCountByZelbiId(5)", [] { return QString::number(file()->totalHighlightsCountByZelbiId(5)); }},
            {"highlightsCount(1)", [] { return QString::number(file()->highlightsCount(1)); }},
            {"highlightsAuthors", [] { return describe(file()->highlightsAuthors()); }},
            {"memo(2)", [] { return file()->memo(2).content(); }},
            {"memo(99)", [] { return validity(file()->memo(99).isValid()); }},
            {"memos(1, 1)", [] { return ids(file()->memos(1, 1), &Memo::memoId); }},
            {"memos(1)", [] { return column(file()->memos(1), "memoId"); }},
            {"memos(1) keys", [] { return keysOf(file()->memos(1).value(0)); }},
            {"metadataKey(2)", [] { return file()->metadataKey(2).key(); }},
            {"metadataKeyByKeyName(City)", [] { return describe(file()->metadataKeyByKeyName(QStringLiteral("City"))); }},
            {"metadataKeyByKeyName(Nope)", [] { return describe(file()->metadataKeyByKeyName(QStringLiteral("Nope"))); }},
            {"metadataKeys()", [] { return column(file()->metadataKeys(), "keyId"); }},
            {"metadataKeys(1, 1)", [] { return column(file()->metadataKeys(1, 1), "key"); }},
            {"metadataKeys(1, 0)", [] { return column(file()->metadataKeys(1, 0), "key"); }},
            {"metadataValues(1)", [] { return column(file()->metadataValues(1), "valueId"); }},
            {"metadataValues(1, true)", [] { return column(file()->metadataValues(1, true), "value"); }},
            {"metadataValues keys", [] { return keysOf(file()->metadataValues(2).value(0)); }},
            {"metadataKeyValuesForKey(1)", [] { return QString::number(file()->metadataKeyValuesForKey(1).size()); }},
            {"question(2)", [] { return file()->question(2).question(); }},
            {"question(99)", [] { return QString::number(file()->question(99).questionId()); }},
            {"questionIds", [] { return describe(file()->questionIds()); }},
            {"questions", [] { return describe(file()->questions()); }},
            {"sourceExists(1)", [] { return describe(file()->sourceExists(1)); }},
            {"sourceExists(9)", [] { return describe(file()->sourceExists(9)); }},
            {"sourceIds", [] { return describe(file()->sourceIds()); }},
            {"sources", [] { return column(file()->sources(), "title"); }},
            {"sources keys", [] { return keysOf(file()->sources().value(0)); }},
            {"zelbi(3)", [] { return file()->zelbi(3).title(); }},
            {"zelbi(99)", [] { return validity(file()->zelbi(99).isValid()); }},
            {"zelbi(QVariant)", [] { return file()->zelbi(QVariant(3)).value<Zelbi>().title(); }},
            {"zelbi(QVariant text)", [] { return file()->zelbi(QVariant(QStringLiteral("5"))).value<Zelbi>().title(); }},
            {"zelbi(QVariant 3.0)", [] { return describe(file()->zelbi(QVariant(3.0))); }},
            {"zelbi(QVariant x)", [] { return describe(file()->zelbi(QVariant(QStringLiteral("x")))); }},
            {"zelbiRef(5)", [] { return file()->zelbiRef(5).title(); }},
            {"zelbiIds()", [] { return describe(file()->zelbiIds()); }},
            {"zelbiIds(1)", [] { return describe(file()->zelbiIds(1)); }},
            {"zelbiIds(QVariant 2.0)", [] { return describe(file()->zelbiIds(QVariant(2.0))); }},
            {"zelbiIdsForZelbisWithChildren", [] { return describe(file()->zelbiIdsForZelbisWithChildren()); }},
            {"zelbiPositionsOfZelbisWithoutParent",
             [] {
                 QStringList points;
                 for (const QPoint &point : file()->zelbiPositionsOfZelbisWithoutParent())
                     points.append(QStringLiteral("%1;%2").arg(point.x()).arg(point.y()));
                 return describe(points);
             }},
            {"zelbiHasChildren(1)", [] { return describe(file()->zelbiHasChildren(1)); }},
            {"zelbiHasChildren(3)", [] { return describe(file()->zelbiHasChildren(3)); }},
            {"zelbis()", [] { return column(file()->zelbis(), "zelbiId"); }},
            {"zelbis() keys", [] { return keysOf(file()->zelbis().value(0)); }},
            {"zelbis([3, 5.0])", [] { return describe(file()->zelbis({3, 5.0})); }},
            {"zelbisWithoutParent()", [] { return describe(file()->zelbisWithoutParent()); }},
            {"zelbisWithoutParent([2])", [] { return describe(file()->zelbisWithoutParent({2})); }},
            {"zelbisForParent(1)", [] { return ids(file()->zelbisForParent(file()->zelbi(1)), &Zelbi::zelbiId); }},
            {"canReparent(1, 3)", [] { return describe(file()->canReparent(1, 3)); }},
            {"canReparent(3, 2)", [] { return describe(file()->canReparent(3, 2)); }},
            {"zelbisAuthors", [] { return describe(file()->zelbisAuthors()); }},
            {"zelbiIdForShortcutKey(a)", [] { return describe(file()->zelbiIdForShortcutKey(QStringLiteral("a"))); }},
            {"nextSourceId", [] { return describe(file()->nextSourceId()); }},
            {"nextZelbiId", [] { return describe(file()->nextZelbiId()); }},
            {"nextQuestionId", [] { return describe(file()->nextQuestionId()); }},
    };
    return table;
}
} // namespace

class TestBZXFileLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lookups_data();
    void lookups();
    void lookupsWithoutProject_data();
    void lookupsWithoutProject();
    void zelbiIdOrders_data();
    void zelbiIdOrders();
    void anyVisibleChildrenFindsAVisibleGrandchild();
    void answerIsCachedAndDeciphered();
    void cachedAnswerIsReadAgainAfterAHundredOthers();
    void savingAnAnswerDropsItsCachedMap();
    void positionMapping_data();
    void positionMapping();
    void zelbiIdForShortcutKey_data();
    void zelbiIdForShortcutKey();
    void nextNumbersOfAnEmptyProject();
    void queryListOfMapsWithTwoConditions();
    void readerLogsAMissingColumn();

private:
    void fillProject();
    void fillModels();
    void protect();
    void closeProject();

    SharedModels m_factory;
    std::unique_ptr<ProjectFixture> m_project;
};

void TestBZXFileLookups::initTestCase()
{
    file()->initModels(m_factory);
}

void TestBZXFileLookups::init()
{
    m_project = std::make_unique<ProjectFixture>();
    QVERIFY(m_project->isReady());
    TestDatabase &db = m_project->file();
    QVERIFY(db.createTable(Memo::table()));
    // The record finders of highlights and memos read the views of the file format.
    for (const QString &statement : ProjectSchema::viewStatements()) {
        if (statement.contains(QLatin1String("v_highlight AS")) || statement.contains(QLatin1String("v_memo AS")))
            QVERIFY(db.exec(statement));
    }
}

void TestBZXFileLookups::cleanup()
{
    file()->zelbiModelAccess()->setList({});
    file()->questionModelAccess()->setList({});
    file()->questionAnswerMainModelAccess()->setList({});
    file()->sourceModelAccess()->setList({});
    file()->sourceMetadataKeyModelAccess()->setList({});
    file()->sourceMetadataValueModelAccess()->setList({});
    file()->setPasswordHash(QByteArray());
    file()->handleFileOpenChanged();
    closeProject();
}

// The zelbi model counts highlights on a pool of its own; that count has to end before the
// project's connections go.
void TestBZXFileLookups::closeProject()
{
    QCoreApplication::processEvents();
    file()->threadPool()->waitForDone();
    for (QThreadPool *pool : file()->zelbiModelAccess()->itemModel()->findChildren<QThreadPool *>())
        pool->waitForDone();
    m_project.reset();
}

// Two sources, two questions (the second one first in order), three answers, zelbis 1 and 2
// at the top with children 3, 5, 7 under 1 and 9 under 2, grandchild 11 under 5, and
// highlights counting 3 for zelbi 5, 2 for 3 and 1 for 7.
void TestBZXFileLookups::fillProject()
{
    // One transaction: a commit per statement would make each of the many cases slow.
    QVERIFY(m_project->file().exec(QStringLiteral(
            "BEGIN;\n"
            "INSERT INTO tbl_source (sourceId, title, author) VALUES (1, 'Alpha', 'ann'), (2, 'Beta', 'bob');\n"
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 3), (2, 'How?', 1);\n"
            "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, author, answer) VALUES"
            " (10, 1, 1, 'ann', '<b>Hi</b> there'), (11, 1, 2, 'ann', 'Plain'), (12, 2, 1, 'cy', 'x');\n"
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title, author, x, y) VALUES"
            " (1, -1, 'One', 'ann', 10.7, 3.2), (2, -1, 'Two', 'bob', 10.2, 3.9), (3, 1, 'Three', 'ann', 0, 0),"
            " (5, 1, 'Five', 'ann', 0, 0), (7, 1, 'Seven', 'bob', 0, 0), (9, 2, 'Nine', 'ann', 0, 0),"
            " (11, 5, 'Eleven', 'ann', 0, 0);\n"
            "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author) VALUES"
            " (1, 5, 1, 1, 0, 2, 'ann'), (2, 5, 1, 2, 0, 3, 'ann'), (3, 5, 2, 1, 0, 1, 'bob'),"
            " (4, 3, 1, 1, 1, 1, 'ann'), (5, 3, 2, 1, 0, 1, 'ann'), (6, 7, 1, 1, 2, 1, 'ann');\n"
            "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length) VALUES"
            " (1, 1, 1, 'first', 0, 2), (2, 1, 2, 'second', 0, 1), (3, 2, 1, 'third', 0, 1);\n"
            "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice, sortValuesAlphabetically) VALUES"
            " (1, 'Gender', 0, 0), (2, 'Age', 0, 0), (3, 'City', 1, 0);\n"
            "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'm'), (2, 1, 'f'),"
            " (3, 2, '30');\n"
            "INSERT INTO tbl_zelbi_shortcut_key (shortcutKey, zelbiId) VALUES ('a', 3), ('b', 99);\n"
            "COMMIT")));
}

void TestBZXFileLookups::fillModels()
{
    file()->zelbiModelAccess()->setList({makeZelbi(1, -1, "One"), makeZelbi(2, -1, "Two"), makeZelbi(3, 1, "Three"),
                                         makeZelbi(5, 1, "Five"), makeZelbi(7, 1, "Seven"), makeZelbi(9, 2, "Nine"),
                                         makeZelbi(11, 5, "Eleven")});
    file()->questionModelAccess()->setList({makeQuestion(1, "Why?", 3), makeQuestion(2, "How?", 1)});
    file()->questionAnswerMainModelAccess()->setList({makeAnswer(10, 1, 1, "<b>Hi</b> there"),
                                                      makeAnswer(11, 1, 2, "Plain"), makeAnswer(12, 2, 1, "x")});
    file()->sourceModelAccess()->setList({makeSource(1, "Alpha"), makeSource(2, "Beta")});
    file()->sourceMetadataKeyModelAccess()->setList({makeKey(1, "Gender"), makeKey(2, "Age"), makeKey(3, "City")});
    file()->sourceMetadataValueModelAccess()->setList({makeValue(1, 1, "m"), makeValue(2, 1, "f"),
                                                       makeValue(3, 2, "30")});
}

// A password-protected project: answers are stored enciphered and read back deciphered.
void TestBZXFileLookups::protect()
{
    file()->cipher()->setKey(0x0123456789abcdefULL);
    file()->setPasswordHash(QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
}

void TestBZXFileLookups::lookups_data()
{
    QTest::addColumn<QString>("expected");
    const QList<QPair<const char *, QString>> rows = {
            {"answer(1, 2)", "{answer=Plain, answerId=11, author=ann, question=How?, questionId=2, sourceId=1,"
                             " timestamp=null}"},
            {"answer(9, 9)", "{}"},
            {"answer(11)", "2"},
            {"answer(99)", "-1"},
            {"answers(1)", "[11, 10]"},
            {"answerAuthors", "[ann, cy]"},
            {"highlight(3)", "5"},
            {"highlight(99)", "empty"},
            {"highlights(1, 1)", "[1, 4, 6]"},
            {"highlightIds", "[1, 2, 3, 4, 5, 6]"},
            {"highlightIdsByQuestionId(2)", "[2]"},
            {"highlightIdsByZelbiId(5)", "[1, 2, 3]"},
            {"highlightIdsByQuestionAndSourceId(1, 2)", "[3, 5]"},
            {"highlightIdsByZelbiIdAndSourceId(5, 1)", "[1, 2]"},
            {"totalHighlightsCountByZelbiId(5)", "3"},
            {"highlightsCount(1)", "4"},
            {"highlightsAuthors", "[ann, bob]"},
            {"memo(2)", "second"},
            {"memo(99)", "empty"},
            {"memos(1, 1)", "[1]"},
            {"memos(1)", "[1, 2]"},
            {"memos(1) keys", "[author, content, length, memoId, questionId, sourceId, start, timestamp]"},
            {"metadataKey(2)", "Age"},
            {"metadataKeyByKeyName(City)", "{key=City, keyId=3, multipleChoice=1, sortValuesAlphabetically=0}"},
            {"metadataKeyByKeyName(Nope)", "{}"},
            {"metadataKeys()", "[1, 2, 3]"},
            {"metadataKeys(1, 1)", "[Gender, City, Age]"},
            {"metadataKeys(1, 0)", "[Age, City, Gender]"},
            {"metadataValues(1)", "[1, 2]"},
            {"metadataValues(1, true)", "[f, m]"},
            {"metadataValues keys", "[keyId, value, valueId]"},
            {"metadataKeyValuesForKey(1)", "2"},
            {"question(2)", "How?"},
            {"question(99)", "-1"},
            {"questionIds", "[2, 1]"},
            {"questions", "[{question=How?, questionId=2}, {question=Why?, questionId=1}]"},
            {"sourceExists(1)", "true"},
            {"sourceExists(9)", "false"},
            {"sourceIds", "[1, 2]"},
            {"sources", "[Alpha, Beta]"},
            {"sources keys", "[author, icon, sourceId, timestamp, title]"},
            {"zelbi(3)", "Three"},
            {"zelbi(99)", "empty"},
            {"zelbi(QVariant)", "Three"},
            {"zelbi(QVariant text)", "Five"},
            {"zelbi(QVariant 3.0)", "3"},
            {"zelbi(QVariant x)", "-1"},
            {"zelbiRef(5)", "Five"},
            {"zelbiIds()", "[1, 2, 3, 5, 7, 9, 11]"},
            {"zelbiIds(1)", "[3, 5, 7]"},
            {"zelbiIds(QVariant 2.0)", "[9]"},
            {"zelbiIdsForZelbisWithChildren", "[1, 2]"},
            {"zelbiPositionsOfZelbisWithoutParent", "[10;3]"},
            {"zelbiHasChildren(1)", "true"},
            {"zelbiHasChildren(3)", "false"},
            {"zelbis()", "[1, 2, 3, 5, 7, 9, 11]"},
            {"zelbis() keys", "[author, color, description, parentZelbiId, timestamp, title, x, y, zelbiId]"},
            {"zelbis([3, 5.0])", "[1, 2, 7, 9, 11]"},
            {"zelbisWithoutParent()", "[1, 2]"},
            {"zelbisWithoutParent([2])", "[1]"},
            {"zelbisForParent(1)", "[3, 5, 7]"},
            {"canReparent(1, 3)", "false"},
            {"canReparent(3, 2)", "true"},
            {"zelbisAuthors", "[ann, bob]"},
            {"zelbiIdForShortcutKey(a)", "3"},
            {"nextSourceId", "3"},
            {"nextZelbiId", "12"},
            {"nextQuestionId", "4"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.first) << row.second;
}

void TestBZXFileLookups::lookups()
{
    QFETCH(QString, expected);
    fillProject();
    fillModels();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(::lookups().contains(name), qPrintable(name));
    QCOMPARE(::lookups().value(name)(), expected);
}

void TestBZXFileLookups::lookupsWithoutProject_data()
{
    QTest::addColumn<QString>("expected");
    const QList<QPair<const char *, QString>> rows = {
            {"answer(1, 2)", "{}"},
            {"answer(11)", "-1"},
            {"answers(1)", "[]"},
            {"answerAuthors", "[]"},
            {"highlight(3)", "-1"},
            {"highlights(1, 1)", "[]"},
            {"highlightIds", "[]"},
            {"highlightIdsByZelbiIdAndSourceId(5, 1)", "[]"},
            {"totalHighlightsCountByZelbiId(5)", "0"},
            {"highlightsCount(1)", "0"},
            {"memo(99)", "empty"},
            {"memos(1, 1)", "[]"},
            {"memos(1)", "[]"},
            {"metadataKeyByKeyName(City)", "{}"},
            {"metadataKeys()", "[]"},
            {"metadataValues(1)", "[]"},
            {"question(2)", ""},
            {"questionIds", "[]"},
            {"questions", "[]"},
            {"sourceExists(1)", "false"},
            {"sourceIds", "[]"},
            {"sources", "[]"},
            {"zelbi(3)", ""},
            {"zelbiIds()", "[]"},
            {"zelbiIds(1)", "[]"},
            {"zelbiIdsForZelbisWithChildren", "[]"},
            {"zelbiPositionsOfZelbisWithoutParent", "[]"},
            {"zelbiHasChildren(1)", "false"},
            {"zelbis()", "[]"},
            {"zelbisAuthors", "[]"},
            {"zelbiIdForShortcutKey(a)", "invalid"},
            {"nextSourceId", "1"},
            {"nextZelbiId", "1"},
            {"nextQuestionId", "1"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.first) << row.second;
}

// The models still hold their records, as they may for a moment after a close.
void TestBZXFileLookups::lookupsWithoutProject()
{
    QFETCH(QString, expected);
    fillProject();
    fillModels();
    closeProject();
    QVERIFY(!file()->isOpened());
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(::lookups().contains(name), qPrintable(name));
    QCOMPARE(::lookups().value(name)(), expected);
}

void TestBZXFileLookups::zelbiIdOrders_data()
{
    QTest::addColumn<QVariantList>("manualOrder");
    QTest::addColumn<int>("orderBy");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");

    QTest::newRow("manual first, rest by id") << QVariantList{5, 9} << 0 << 0 << "[5, 3, 7]";
    QTest::newRow("manual whatever the order") << QVariantList{7} << 0 << 1 << "[7, 3, 5]";
    QTest::newRow("manual from QML numbers, repeated") << QVariantList{7.0, 3.0, 7} << 0 << 0 << "[7, 3, 5]";
    QTest::newRow("no manual order, descending") << QVariantList() << 0 << 1 << "[7, 5, 3]";
    QTest::newRow("by title gives id order") << QVariantList{5} << 260 << 0 << "[3, 5, 7]";
    QTest::newRow("by timestamp gives id order") << QVariantList() << 262 << 0 << "[3, 5, 7]";
    QTest::newRow("by count, largest first") << QVariantList{7} << 266 << 1 << "[5, 3, 7]";
    QTest::newRow("by count, smallest first") << QVariantList() << 266 << 0 << "[7, 3, 5]";
}

void TestBZXFileLookups::zelbiIdOrders()
{
    QFETCH(QVariantList, manualOrder);
    QFETCH(int, orderBy);
    QFETCH(int, order);
    QFETCH(QString, expected);
    fillProject();
    QCOMPARE(describe(file()->zelbiIds(QVariant(1), manualOrder, orderBy, order)), expected);
}

void TestBZXFileLookups::anyVisibleChildrenFindsAVisibleGrandchild()
{
    fillModels();
    ZelbiModelAccess *zelbis = file()->zelbiModelAccess();
    QVERIFY(file()->anyVisibleChildren(1));
    QVERIFY(!file()->anyVisibleChildren(3));

    zelbis->setFilterApplied(true);
    QVERIFY(!file()->anyVisibleChildren(1));
    zelbis->setZelbiFilterFlag(11, true);
    QVERIFY(file()->anyVisibleChildren(1));
    QVERIFY(!file()->anyVisibleChildren(2));
    zelbis->setFilterApplied(false);
}

void TestBZXFileLookups::answerIsCachedAndDeciphered()
{
    protect();
    const QString text = QStringLiteral("<b>Secret</b> words");
    QSqlQuery insert(m_project->file().db());
    QVERIFY(m_project->file().exec(QStringLiteral(
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1), (2, 'How?', 2)")));
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer)"
                                          " VALUES (?, 1, ?, ?)")));
    insert.addBindValue(QVariantList{20, 21});
    insert.addBindValue(QVariantList{1, 2});
    insert.addBindValue(QVariantList{file()->cipher()->encryptText(text), file()->cipher()->encryptText("Other")});
    QVERIFY(insert.execBatch());

    {
        MessageCapture capture;
        const QVariantMap first = file()->answer(1, 1);
        QCOMPARE(first.value("answer").toString(), text);
        QCOMPARE(first.value("question").toString(), QStringLiteral("Why?"));
        QVERIFY(!capture.contains("got cached"));
        QVERIFY2(!capture.contains("Secret"), "deciphered text must not be logged");
    }

    // Changed behind the cache's back: the cached map is still what comes back.
    QVERIFY(m_project->file().exec(QStringLiteral("UPDATE tbl_question_answer SET answer='' WHERE answerId=20")));
    {
        MessageCapture capture;
        QCOMPARE(file()->answer(1, 1).value("answer").toString(), text);
        QVERIFY(capture.contains("got cached"));
    }

    QCOMPARE(column(file()->answers(1), "answer"), QStringLiteral("[, Other]"));
    // Opening or closing empties the cache.
    file()->handleFileOpenChanged();
    QCOMPARE(file()->answer(1, 1).value("answer").toString(), QString());
}

void TestBZXFileLookups::cachedAnswerIsReadAgainAfterAHundredOthers()
{
    QSqlQuery insert(m_project->file().db());
    QVERIFY(m_project->file().exec(
            QStringLiteral("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Why?', 1)")));
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer)"
                                          " VALUES (?, ?, 1, 'text')")));
    QVariantList ids;
    for (int i = 1; i <= 101; ++i)
        ids.append(i);
    insert.addBindValue(ids);
    insert.addBindValue(ids);
    QVERIFY(insert.execBatch());

    const auto readsFromCache = [](int sourceId) {
        MessageCapture capture;
        if (file()->answer(sourceId, 1).isEmpty())
            return QStringLiteral("missing");
        return capture.contains(QStringLiteral("got cached")) ? QStringLiteral("cached") : QStringLiteral("read");
    };
    QCOMPARE(readsFromCache(1), QStringLiteral("read"));
    QCOMPARE(readsFromCache(1), QStringLiteral("cached"));
    for (int sourceId = 2; sourceId <= 101; ++sourceId)
        QCOMPARE(readsFromCache(sourceId), QStringLiteral("read"));
    // A hundred others came after it: it was the least recently used and is gone.
    QCOMPARE(readsFromCache(1), QStringLiteral("read"));
    // Reading it again pushed out 2, the least recently used now; 3 stays.
    QCOMPARE(readsFromCache(3), QStringLiteral("cached"));
    QCOMPARE(readsFromCache(101), QStringLiteral("cached"));
    QCOMPARE(readsFromCache(2), QStringLiteral("read"));
}

void TestBZXFileLookups::savingAnAnswerDropsItsCachedMap()
{
    fillProject();
    fillModels();
    QCOMPARE(file()->answer(1, 2).value("answer").toString(), QStringLiteral("Plain"));
    // As read from the file, so that the save replaces its row.
    QuestionAnswer changed;
    for (const QuestionAnswer &stored : QuestionAnswer::findBySourceId(1)) {
        if (stored.answerId() == 11)
            changed = stored;
    }
    changed.setAnswer(QStringLiteral("Changed"));
    QCOMPARE(file()->saveAnswer(QuestionAnswer(changed)), 11);
    QCOMPARE(file()->answer(1, 2).value("answer").toString(), QStringLiteral("Changed"));

    QVERIFY(file()->deleteAnswer(11));
    QCOMPARE(file()->answer(1, 2), QVariantMap());
}

void TestBZXFileLookups::positionMapping_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<int>("textPosition");
    QTest::addColumn<int>("storedPosition");
    QTest::addColumn<int>("backToText");

    // "<b>Hi</b> there": the bold tags stand at stored positions 0 and 5.
    QTest::newRow("start, after the opening tag") << 1 << 1 << 0 << 3 << 0;
    QTest::newRow("inside the bold text") << 1 << 1 << 1 << 4 << 1;
    QTest::newRow("end of bold, after the closing tag") << 1 << 1 << 2 << 9 << 2;
    QTest::newRow("after the tags") << 1 << 1 << 4 << 11 << 4;
    QTest::newRow("answer without tags") << 1 << 2 << 3 << 3 << 3;
    QTest::newRow("no such answer") << 7 << 1 << 5 << 5 << 5;
}

void TestBZXFileLookups::positionMapping()
{
    QFETCH(int, sourceId);
    QFETCH(int, questionId);
    QFETCH(int, textPosition);
    QFETCH(int, storedPosition);
    QFETCH(int, backToText);
    fillModels();
    QCOMPARE(file()->mapPositionToPlainAnswer(sourceId, questionId, textPosition), storedPosition);
    QCOMPARE(file()->mapPositionToStyledAnswer(sourceId, questionId, storedPosition), backToText);
}

void TestBZXFileLookups::zelbiIdForShortcutKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key of a zelbi") << "a" << "3";
    QTest::newRow("key whose zelbi is gone") << "b" << "invalid";
    QTest::newRow("unknown key") << "z" << "invalid";
    QTest::newRow("key text is bound, not spliced") << "a' OR '1'='1" << "invalid";
}

void TestBZXFileLookups::zelbiIdForShortcutKey()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    fillProject();
    QCOMPARE(describe(file()->zelbiIdForShortcutKey(key)), expected);
}

void TestBZXFileLookups::nextNumbersOfAnEmptyProject()
{
    QCOMPARE(describe(file()->nextSourceId()), QStringLiteral("1"));
    QCOMPARE(describe(file()->nextZelbiId()), QStringLiteral("1"));
    QCOMPARE(describe(file()->nextQuestionId()), QStringLiteral("1"));
    QCOMPARE(describe(queryNextId("tbl_highlight", "highlightId")), QStringLiteral("1"));

    QVERIFY(m_project->file().exec(QStringLiteral(
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title) VALUES (7, -1, 'a'), (2, -1, 'b');\n"
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (5, 'Why?', 1)")));
    QCOMPARE(describe(file()->nextZelbiId()), QStringLiteral("8"));
    // The next question order, not the next question id.
    QCOMPARE(describe(file()->nextQuestionId()), QStringLiteral("2"));
}

void TestBZXFileLookups::queryListOfMapsWithTwoConditions()
{
    fillProject();
    QCOMPARE(column(queryListOfMaps("tbl_highlight", "highlightId",
                                    [](const QSqlQuery &query) { return highlightFromQuery(query, false); },
                                    "sourceId", 1, "questionId", 1, false),
                    "highlightId"),
             QStringLiteral("[6, 4, 1]"));
    QCOMPARE(describe(queryIds("tbl_zelbi", "zelbiId", "parentZelbiId", 1, false)), QStringLiteral("[7, 5, 3]"));
    QCOMPARE(describe(queryMap("tbl_source", "sourceId", 9, sourceFromQuery)), QStringLiteral("{}"));
}

void TestBZXFileLookups::readerLogsAMissingColumn()
{
    fillProject();
    QSqlQuery query(m_project->file().db());
    QVERIFY(query.exec(QStringLiteral("SELECT sourceId, title FROM tbl_source ORDER BY sourceId")));
    QVERIFY(sourceFromQuery(query).isEmpty());
    QVERIFY(query.next());
    MessageCapture capture;
    const QVariantMap map = sourceFromQuery(query);
    QCOMPARE(describe(map), QStringLiteral("{author=invalid, icon=invalid, sourceId=1, timestamp=invalid, title=Alpha}"));
    QVERIFY(capture.contains(QStringLiteral("Query has no value for icon")));
}

QTEST_MAIN(TestBZXFileLookups)
#include "tst_bzxfilelookups.moc"
