/*
 * Tests undoable edits on groups, zelbi-to-group links and zelbi shortcut keys made through the
 * undo manager. Each test gets a fresh project in which init stores two groups, three links and
 * one key, then reloads the shared lists from them. A test makes an edit, checks how many commands
 * were pushed and which list lines result, then undoes and redoes and compares the whole project
 * snapshot with the one taken before and after. An edit that is refused or changes nothing must
 * push no command and leave the snapshot as it was.
 */
#include "addzelbishortcutkeycommand.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"
#include "zelbiprojectstate.h"

#include <QTest>

#include <memory>

namespace {
// Used as zelbi ids: trust and doubt are linked to groups in init, hope to none, and the key K
// starts on doubt.
constexpr int trust = 1;
constexpr int doubt = 2;
constexpr int hope = 3;
// Group ids for the two groups stored in init.
constexpr int people = 1;
constexpr int places = 2;

// Saves any record through BZXFile::saveModel with a default-constructed QSqlDatabase and returns
// whether that succeeded.
template <class R>
bool store(R record)
{
    return BZXFile::saveModel(record, QSqlDatabase());
}

QStringList state()
{
    return ZelbiProjectState::snapshot();
}

// Keeps only the shared-list lines that start with prefix, in their original order, so a
// comparison sees one kind of list.
QStringList listLines(const QString &prefix)
{
    const QStringList lists = ZelbiProjectState::sharedLists();
    QStringList lines;
    for (const QString &line : lists) {
        if (line.startsWith(prefix))
            lines.append(line);
    }
    return lines;
}
} // namespace

class TestGroupCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addGroupAddsOrRenames_data();
    void addGroupAddsOrRenames();
    void deleteGroupTakesItsLinksOnly();
    void deletingAMissingGroupDoesNothing();
    void linkingAndUnlinking();
    void linksNeedBothEnds_data();
    void linksNeedBothEnds();
    void setZelbiShortcut_data();
    void setZelbiShortcut();
    void addingOverAnAssignedKeyIsRefused();
    void failedKeyWriteIsRolledBack();

private:
    std::unique_ptr<SpanProjectFixture> m_project;
};

void TestGroupCommands::init()
{
    // A new fixture for each test, so ids, tables and the undo stack all start from the same seed.
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
    QVERIFY(store(makeGroup(people, QStringLiteral("People"))));
    QVERIFY(store(makeGroup(places, QStringLiteral("Places"))));
    QVERIFY(store(makeZelbiGroup(1, people, trust)));
    QVERIFY(store(makeZelbiGroup(2, people, doubt)));
    QVERIFY(store(makeZelbiGroup(3, places, doubt)));
    QVERIFY(store(makeShortcut(QStringLiteral("K"), doubt)));
    // Run after the direct stores, so the id manager continues after the seeded ids; with groups 1
    // and 2 stored, a new group gets id 3.
    m_project->reseedIds();
    // Loaded only once the records exist, so the lists start with their lines.
    ZelbiProjectState::loadSharedLists();
}

void TestGroupCommands::cleanup()
{
    // The shared lists are emptied before the project goes, so the next init loads them from its
    // own data.
    ZelbiProjectState::clearSharedLists();
    m_project.reset();
}

void TestGroupCommands::addGroupAddsOrRenames_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("groups");

    const QString placesLine = QStringLiteral("group list: 2 Places");
    QTest::newRow("rename")
        << people << QStringLiteral("Persons") << QStringList{QStringLiteral("group list: 1 Persons"), placesLine};
    // An unknown id is not used: the group takes the next free one.
    QTest::newRow("add with an unknown id")
        << 40 << QStringLiteral("Times")
        << QStringList{QStringLiteral("group list: 1 People"), placesLine, QStringLiteral("group list: 3 Times")};
    // An empty expected list marks a row in which the edit must be refused.
    QTest::newRow("add without a title") << 40 << QString() << QStringList();
    // The list of groups ignores a group without a title: the file and it would differ.
    QTest::newRow("rename to no title") << people << QString() << QStringList();
    QTest::newRow("same title") << people << QStringLiteral("People") << QStringList();
}

void TestGroupCommands::addGroupAddsOrRenames()
{
    QFETCH(int, groupId);
    QFETCH(QString, title);
    QFETCH(QStringList, groups);

    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->addGroup(groupId, title);

    // Refused case: no command, no change anywhere, and no group id taken, so the largest stays 2.
    if (groups.isEmpty()) {
        QCOMPARE(manager->count(), 0);
        QCOMPARE(state(), before);
        QCOMPARE(IdManager::instance().maxGroupId(), places);
        return;
    }
    QCOMPARE(manager->count(), 1);
    QCOMPARE(listLines(QStringLiteral("group list")), groups);
    const QStringList after = state();
    // Undo and redo must round-trip the whole snapshot, not just the group lines.
    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    QCOMPARE(state(), after);
}

void TestGroupCommands::deleteGroupTakesItsLinksOnly()
{
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->deleteGroup(people);

    QCOMPARE(manager->count(), 1);
    QCOMPARE(listLines(QStringLiteral("group list")), QStringList{QStringLiteral("group list: 2 Places")});
    // Links 1 and 2 both point at group 1 and go with it, while link 3 (zelbi 2 to group 2) stays;
    // the three zelbi records themselves are kept.
    QCOMPARE(listLines(QStringLiteral("link list")), QStringList{QStringLiteral("link list: 3 zelbi 2 group 2")});
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_level_zelbi")).size(), 1);
    QCOMPARE(BZXFile::instance()->zelbiModelAccess()->records().size(), 3);
    const QStringList after = state();

    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    QCOMPARE(state(), after);
}

void TestGroupCommands::deletingAMissingGroupDoesNothing()
{
    UndoManager *manager = m_project->manager();
    manager->deleteGroup(42);
    QCOMPARE(manager->count(), 0);
}

void TestGroupCommands::linkingAndUnlinking()
{
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->addZelbiGroup(hope, places);
    // The second identical link is a duplicate and pushes nothing, so the count stays 1 and the
    // new link takes id 4.
    manager->addZelbiGroup(hope, places);
    QCOMPARE(manager->count(), 1);
    QVERIFY(listLines(QStringLiteral("link list")).contains(QStringLiteral("link list: 4 zelbi 3 group 2")));
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_level_zelbi")).size(), 4);

    manager->deleteZelbiGroup(doubt, people);
    // Hope was never linked to People, so only the first delete pushes a command, giving a count
    // of 2.
    manager->deleteZelbiGroup(hope, people);
    QCOMPARE(manager->count(), 2);
    QCOMPARE(listLines(QStringLiteral("link list")),
             (QStringList{QStringLiteral("link list: 1 zelbi 1 group 1"), QStringLiteral("link list: 3 zelbi 2 group 2"),
                          QStringLiteral("link list: 4 zelbi 3 group 2")}));
    const QStringList after = state();

    manager->undo();
    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    manager->redo();
    QCOMPARE(state(), after);
}

void TestGroupCommands::linksNeedBothEnds_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<int>("groupId");

    QTest::newRow("missing zelbi") << 42 << people;
    QTest::newRow("missing group") << hope << 42;
    // Zelbi id 0 stands for no zelbi and must be refused like a missing one.
    QTest::newRow("no zelbi") << 0 << people;
}

void TestGroupCommands::linksNeedBothEnds()
{
    QFETCH(int, zelbiId);
    QFETCH(int, groupId);

    UndoManager *manager = m_project->manager();
    const QStringList before = state();
    manager->addZelbiGroup(zelbiId, groupId);
    // Deleting a link that the refused add never made must also push nothing.
    manager->deleteZelbiGroup(zelbiId, groupId);
    QCOMPARE(manager->count(), 0);
    QCOMPARE(state(), before);
}

void TestGroupCommands::setZelbiShortcut_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("new key") << QStringLiteral("A") << trust
                             << QStringList{QStringLiteral("key list: A zelbi 1"), QStringLiteral("key list: K zelbi 2")};
    QTest::newRow("assigned key moves") << QStringLiteral("K") << hope
                                        << QStringList{QStringLiteral("key list: K zelbi 3")};
    // A list holding only an empty string is non-empty, so it counts as an accepted edit; the
    // empty entry is dropped below, leaving no key lines and no key rows.
    QTest::newRow("zelbi 0 removes") << QStringLiteral("K") << 0 << QStringList{QString()};
    QTest::newRow("unassigned key, zelbi 0") << QStringLiteral("Z") << 0 << QStringList();
    // Moving K to the zelbi it already has changes nothing and must not push a command.
    QTest::newRow("to the zelbi it has") << QStringLiteral("K") << doubt << QStringList();
    QTest::newRow("missing zelbi") << QStringLiteral("A") << 42 << QStringList();
    QTest::newRow("moved to a missing zelbi") << QStringLiteral("K") << 42 << QStringList();
    QTest::newRow("empty key") << QString() << trust << QStringList();
}

void TestGroupCommands::setZelbiShortcut()
{
    QFETCH(QString, key);
    QFETCH(int, zelbiId);
    QFETCH(QStringList, keys);

    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    manager->setZelbiShortcut(key, zelbiId);

    if (keys.isEmpty()) {
        QCOMPARE(manager->count(), 0);
        QCOMPARE(state(), before);
        return;
    }
    // Removes the empty marker used for the row where the key is removed.
    keys.removeAll(QString());
    QCOMPARE(manager->count(), 1);
    QCOMPARE(listLines(QStringLiteral("key list")), keys);
    // The key table must hold one row per listed key; for "new key" that is 2.
    QCOMPARE(SpanProjectFixture::tableRows(QStringLiteral("tbl_zelbi_shortcut_key")).size(), keys.size());
    const QStringList after = state();
    manager->undo();
    QCOMPARE(state(), before);
    manager->redo();
    QCOMPARE(state(), after);
}

void TestGroupCommands::addingOverAnAssignedKeyIsRefused()
{
    // Undoing such an add would delete the key and lose its earlier zelbi.
    AddZelbiShortcutKeyCommand command(QStringLiteral("K"), trust, BZXFile::instance(), nullptr);
    // K is already assigned to doubt, so the command reports itself invalid when built directly.
    QVERIFY(!command.isValid());
}

void TestGroupCommands::failedKeyWriteIsRolledBack()
{
    // The trigger aborts every insert into the key table, so moving K to hope fails during its
    // write.
    QVERIFY(SpanProjectFixture::exec(QStringLiteral(
            "CREATE TRIGGER keep_keys BEFORE INSERT ON tbl_zelbi_shortcut_key BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    UndoManager *manager = m_project->manager();
    const QStringList before = state();

    MessageCapture messages;
    manager->setZelbiShortcut(QStringLiteral("K"), hope);

    QCOMPARE(state(), before);
    QCOMPARE(manager->count(), 0);
    // The failed write is logged as rolled back, and the snapshot and the empty undo stack show
    // nothing of it was kept.
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

QTEST_GUILESS_MAIN(TestGroupCommands)
#include "tst_groupcommands.moc"
