#include "fetchmorelistmodel.h"
#include "modelfixture.h"
#include "variantlistmodel.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// VariantListModel runs without QAbstractItemModelTester: it answers every role with the
// item (QML reads only modelData), and outside the simplified mode it replaces the common
// rows before announcing them, both of which the tester rejects by design.

namespace {
QStringList numbers(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(first + i));
    return list;
}

QVariantList letters(const QString &text)
{
    QVariantList list;
    for (const QChar c : text)
        list.append(QString(c));
    return list;
}
} // namespace

class TestListHelpers : public QObject
{
    Q_OBJECT

private slots:
    void setItems_data();
    void setItems();
    void insertAndAppend();
    void move_data();
    void move();
    void removeAt_data();
    void removeAt();
    void takeRemoveAndClear();
    void lookups_data();
    void lookups();
    void replaceAndNotify();
    void scalarProperties();
    void fetchMoreGrowsInSteps();
    void fetchMoreWithoutSource();
    void fetchMoreFollowsSourceResets_data();
    void fetchMoreFollowsSourceResets();
    void fetchMoreSourceDeleted();
};

void TestListHelpers::setItems_data()
{
    QTest::addColumn<bool>("simplified");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("countSignals");
    QTest::addColumn<int>("itemsSignals");

    QTest::newRow("empty to empty") << false << "" << "" << QStringList{} << 0 << 0;
    QTest::newRow("empty to empty, simplified") << true << "" << "" << QStringList{"reset"} << 1 << 1;
    QTest::newRow("from empty") << false << "" << "ab" << QStringList{"reset"} << 1 << 1;
    QTest::newRow("same size") << false << "ab" << "cd" << QStringList{"changed 0-1 []"} << 0 << 1;
    QTest::newRow("growing") << false << "a" << "bcd" << QStringList{"inserted 1-2", "changed 0-0 []"} << 1 << 1;
    QTest::newRow("shrinking") << false << "abc" << "d" << QStringList{"removed 1-2", "changed 0-0 []"} << 1 << 1;
    QTest::newRow("to empty") << false << "ab" << "" << QStringList{"removed 0-1"} << 1 << 1;
    QTest::newRow("simplified") << true << "ab" << "cde" << QStringList{"reset"} << 1 << 1;
}

void TestListHelpers::setItems()
{
    QFETCH(bool, simplified);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, log);
    QFETCH(int, countSignals);
    QFETCH(int, itemsSignals);

    VariantListModel model;
    model.setItems(letters(before));
    model.setSimplifiedItemManagement(simplified);
    SignalLog signalLog(&model);
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);
    QSignalSpy itemsChanged(&model, &VariantListModel::itemsChanged);

    model.setItems(letters(after));
    QCOMPARE(model.items(), letters(after));
    QCOMPARE(model.count(), after.size());
    QCOMPARE(signalLog.entries, log);
    QCOMPARE(countChanged.count(), countSignals);
    QCOMPARE(itemsChanged.count(), itemsSignals);
}

void TestListHelpers::insertAndAppend()
{
    VariantListModel model;
    SignalLog log(&model);
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);

    model.append(QVariant(1));
    model.append(QVariantList{2, 3});
    model.append(QVariantList{});
    model.insert(0, QVariant(0));
    model.insert(2, QVariantList{10, 11});
    model.insert(-5, QVariant(-1)); // outside the list: at the nearer end
    model.insert(99, QVariant(99));
    model.insert(1, QVariantList{});
    QCOMPARE(model.items(), (QVariantList{-1, 0, 1, 10, 11, 2, 3, 99}));
    QCOMPARE(log.entries, (QStringList{"inserted 0-0", "inserted 1-2", "inserted 0-0", "inserted 2-3", "inserted 0-0",
                                       "inserted 7-7"}));
    QCOMPARE(countChanged.count(), 6);

    // Maps and strings are rows like numbers, read back whole under any role.
    model.append(QVariantMap{{"name", "x"}});
    const QModelIndex last = model.index(model.count() - 1, 0);
    QCOMPARE(model.data(last, VariantListModel::ModelDataRole).toMap().value("name").toString(), QStringLiteral("x"));
    QCOMPARE(model.data(last, Qt::DisplayRole), model.data(last, VariantListModel::ModelDataRole));
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "modelData"}}));
}

void TestListHelpers::move_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("forward") << 0 << 2 << "bcad" << QStringList{"moved 0-0 to 3"};
    QTest::newRow("backward") << 3 << 1 << "adbc" << QStringList{"moved 3-3 to 1"};
    QTest::newRow("to the end") << 1 << 3 << "acdb" << QStringList{"moved 1-1 to 4"};
    QTest::newRow("onto itself") << 2 << 2 << "abcd" << QStringList{};
    QTest::newRow("from outside") << 4 << 0 << "abcd" << QStringList{};
    QTest::newRow("to outside") << 0 << 4 << "abcd" << QStringList{};
    QTest::newRow("negative") << -1 << 0 << "abcd" << QStringList{};
}

void TestListHelpers::move()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    QFETCH(QStringList, log);

    VariantListModel model;
    model.setItems(letters("abcd"));
    SignalLog signalLog(&model);
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);

    model.move(from, to);
    QCOMPARE(model.items(), letters(result));
    QCOMPARE(signalLog.entries, log);
    QCOMPARE(countChanged.count(), 0);
}

void TestListHelpers::removeAt_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("one") << 1 << 1 << "acd" << QStringList{"removed 1-1"};
    QTest::newRow("several") << 1 << 2 << "ad" << QStringList{"removed 1-2"};
    QTest::newRow("running past the end") << 2 << 10 << "ab" << QStringList{"removed 2-3"};
    QTest::newRow("starting before the list") << -1 << 2 << "bcd" << QStringList{"removed 0-0"};
    QTest::newRow("outside") << 4 << 1 << "abcd" << QStringList{};
    QTest::newRow("no count") << 0 << 0 << "abcd" << QStringList{};
    QTest::newRow("huge count") << 3 << INT_MAX << "abc" << QStringList{"removed 3-3"};
}

void TestListHelpers::removeAt()
{
    QFETCH(int, i);
    QFETCH(int, count);
    QFETCH(QString, result);
    QFETCH(QStringList, log);

    VariantListModel model;
    model.setItems(letters("abcd"));
    SignalLog signalLog(&model);
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);

    model.removeAt(i, count);
    QCOMPARE(model.items(), letters(result));
    QCOMPARE(signalLog.entries, log);
    QCOMPARE(countChanged.count(), log.isEmpty() ? 0 : 1);
}

void TestListHelpers::takeRemoveAndClear()
{
    VariantListModel model;
    model.setItems(QVariantList{"a", 2, "a", 4});
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);

    QCOMPARE(model.takeAt(1), QVariant(2));
    QVERIFY(!model.takeAt(3).isValid());
    QVERIFY(!model.takeAt(-1).isValid());
    QCOMPARE(countChanged.count(), 1);

    QVERIFY(model.remove(QVariant("a")));
    QCOMPARE(model.items(), (QVariantList{"a", 4}));
    QVERIFY(!model.remove(QVariant("zz")));
    QCOMPARE(countChanged.count(), 2);

    SignalLog log(&model);
    model.clear();
    QCOMPARE(model.count(), 0);
    model.clear();
    QCOMPARE(log.entries, QStringList{"removed 0-1"});
    QCOMPARE(countChanged.count(), 3);
}

void TestListHelpers::lookups_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");

    // Items: a b a c a
    QTest::newRow("indexOf") << "indexOf" << QVariant("a") << 0 << 0;
    QTest::newRow("indexOf from") << "indexOf" << QVariant("a") << 1 << 2;
    QTest::newRow("indexOf from the end") << "indexOf" << QVariant("a") << -2 << 4;
    QTest::newRow("indexOf past the end") << "indexOf" << QVariant("a") << 9 << -1;
    QTest::newRow("indexOf absent") << "indexOf" << QVariant("z") << 0 << -1;
    QTest::newRow("indexOf another type") << "indexOf" << QVariant(1) << 0 << -1;
    QTest::newRow("lastIndexOf") << "lastIndexOf" << QVariant("a") << -1 << 4;
    QTest::newRow("lastIndexOf from") << "lastIndexOf" << QVariant("a") << 3 << 2;
    QTest::newRow("lastIndexOf from the end") << "lastIndexOf" << QVariant("a") << -2 << 2;
    QTest::newRow("lastIndexOf past the end") << "lastIndexOf" << QVariant("c") << 99 << 3;
    QTest::newRow("lastIndexOf before the start") << "lastIndexOf" << QVariant("a") << -9 << -1;
}

void TestListHelpers::lookups()
{
    QFETCH(QString, call);
    QFETCH(QVariant, item);
    QFETCH(int, from);
    QFETCH(int, expected);

    VariantListModel model;
    model.setItems(letters("abaca"));
    QCOMPARE(call == "indexOf" ? model.indexOf(item, from) : model.lastIndexOf(item, from), expected);
    QCOMPARE(model.contains(item), item != QVariant(1) && item != QVariant("z"));
    QCOMPARE(model.get(1), QVariant("b"));
    QVERIFY(!model.get(5).isValid());
    QVERIFY(!model.get(-1).isValid());
}

void TestListHelpers::replaceAndNotify()
{
    VariantListModel model;
    model.setItems(letters("abc"));
    SignalLog log(&model);
    QSignalSpy countChanged(&model, &VariantListModel::countChanged);

    model.replace(1, QVariant("x"));
    model.replace(3, QVariant("y"));
    model.replace(-1, QVariant("y"));
    model.notifyItemChanged(QVariant("c"));
    model.notifyItemChanged(QVariant("b"));
    QCOMPARE(model.items(), letters("axc"));
    QCOMPARE(log.entries, (QStringList{"changed 1-1 []", "changed 2-2 []"}));
    QCOMPARE(countChanged.count(), 0);
}

void TestListHelpers::scalarProperties()
{
    VariantListModel model;
    QSignalSpy idField(&model, &VariantListModel::itemIdFieldChanged);
    QSignalSpy duplicates(&model, &VariantListModel::duplicatesAllowedChanged);
    QSignalSpy dummy(&model, &VariantListModel::dummyChanged);
    QSignalSpy simplified(&model, &VariantListModel::simplifiedItemManagementChanged);

    model.setItemIdField(QStringLiteral("id"));
    model.setItemIdField(QStringLiteral("id"));
    model.setDuplicatesAllowed(true);
    model.setDuplicatesAllowed(true);
    model.setSimplifiedItemManagement(true);
    model.setSimplifiedItemManagement(true);
    model.setDummy(false);
    model.toggleDummy();
    model.toggleDummy();
    QCOMPARE(model.itemIdField(), QStringLiteral("id"));
    QCOMPARE(idField.count(), 1);
    QCOMPARE(duplicates.count(), 1);
    QCOMPARE(simplified.count(), 1);
    QCOMPARE(dummy.count(), 2);
    QCOMPARE(model.dummy(), false);

    // Neither setting changes what a list accepts.
    model.append(QVariantMap{{"id", 1}});
    model.append(QVariantMap{{"id", 1}});
    QCOMPARE(model.count(), 2);
}

void TestListHelpers::fetchMoreGrowsInSteps()
{
    QStringListModel source(numbers(0, 250));
    FetchMoreListModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy sourceChanged(&window, &FetchMoreListModel::sourceModelChanged);
    SignalLog log(&window);

    window.setSourceModel(&source);
    window.setSourceModel(&source);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(window.rowCount(), 20);
    QCOMPARE(window.roleNames(), source.roleNames());
    QCOMPARE(window.data(window.index(19, 0), Qt::DisplayRole), QVariant("19"));

    while (window.canFetchMore())
        window.fetchMore();
    window.fetchMore();
    QCOMPARE(window.rowCount(), 250);
    QCOMPARE(log.entries, (QStringList{"reset", "inserted 20-119", "inserted 120-219", "inserted 220-249"}));
    QCOMPARE(window.data(window.index(249, 0), Qt::DisplayRole), QVariant("249"));
    QVERIFY(!window.data(window.index(250, 0), Qt::DisplayRole).isValid());
}

void TestListHelpers::fetchMoreWithoutSource()
{
    FetchMoreListModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(window.rowCount(), 0);
    QVERIFY(!window.canFetchMore());
    window.fetchMore();
    QCOMPARE(window.rowCount(), 0);
    QCOMPARE(window.roleNames().value(Qt::DisplayRole), QByteArray("display"));

    QStringListModel source(numbers(0, 5));
    window.setSourceModel(&source);
    QCOMPARE(window.rowCount(), 5);
    QVERIFY(!window.canFetchMore());
    window.setSourceModel(nullptr);
    QCOMPARE(window.rowCount(), 0);
    QVERIFY(!window.canFetchMore());
}

void TestListHelpers::fetchMoreFollowsSourceResets_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("fetches");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("from an empty window") << 0 << 0 << 30 << 20 << QStringList{"reset"};
    QTest::newRow("same size") << 25 << 0 << 40 << 20 << QStringList{"changed 0-19 []"};
    QTest::newRow("growing") << 5 << 0 << 15 << 15 << QStringList{"inserted 5-14", "changed 0-4 []"};
    QTest::newRow("a grown window shrinks back") << 250 << 1 << 300 << 20
                                                 << QStringList{"removed 20-119", "changed 0-19 []"};
    QTest::newRow("to a short source") << 30 << 0 << 3 << 3 << QStringList{"removed 3-19", "changed 0-2 []"};
    QTest::newRow("to an empty source") << 30 << 0 << 0 << 0 << QStringList{"removed 0-19"};
}

void TestListHelpers::fetchMoreFollowsSourceResets()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, fetches);
    QFETCH(int, rowsAfter);
    QFETCH(int, count);
    QFETCH(QStringList, log);

    QStringListModel source(numbers(0, rowsBefore));
    FetchMoreListModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.setSourceModel(&source);
    for (int i = 0; i < fetches; ++i)
        window.fetchMore();
    SignalLog signalLog(&window);

    source.setStringList(numbers(1000, rowsAfter));
    QCOMPARE(window.rowCount(), count);
    QCOMPARE(signalLog.entries, log);
    if (count > 0)
        QCOMPARE(window.data(window.index(0, 0), Qt::DisplayRole), QVariant("1000"));
}

void TestListHelpers::fetchMoreSourceDeleted()
{
    auto source = std::make_unique<QStringListModel>(numbers(0, 3));
    FetchMoreListModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.setSourceModel(source.get());
    QSignalSpy sourceChanged(&window, &FetchMoreListModel::sourceModelChanged);

    source.reset();
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(window.sourceModel(), nullptr);
    QCOMPARE(window.rowCount(), 0);
    QVERIFY(!window.data(window.index(0, 0), Qt::DisplayRole).isValid());
}

QTEST_GUILESS_MAIN(TestListHelpers)
#include "tst_listhelpers.moc"
