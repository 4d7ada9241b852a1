#include "bzxfile.h"

#include "batchoperationmanager.h"
#include "bzxfileopenhelper.h"
#include "fieldcipher.h"
#include "modelthread.h"
#include "passwordkey.h"
#include "projectconnections.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"
#include "sharedmodelfactory.h"
#include "testwaits.h"

#include <QAbstractListModel>
#include <algorithm>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

// A list model holding records in memory, standing in for the models' library: the store
// must work with any implementation of the access interfaces.
template <class Access>
class FakeModel : public QAbstractListModel, public Access
{
public:
    using T = typename Access::Record;
    using Key = typename Access::Key;

    FakeModel(const QString &name, QObject *parent) : QAbstractListModel(parent) { setObjectName(name); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        QMutexLocker locker(&m_mutex);
        return parent.isValid() ? 0 : m_list.size();
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

    QAbstractItemModel *itemModel() override { return this; }
    QRecursiveMutex *listMutex() const override { return &m_mutex; }
    int indexOfKey(const Key &key) const override
    {
        QMutexLocker locker(&m_mutex);
        for (int row = m_list.size() - 1; row >= 0; --row) {
            if (m_list.at(row).id() == key)
                return row;
        }
        return -1;
    }
    T at(int row) const override
    {
        QMutexLocker locker(&m_mutex);
        return row >= 0 && row < m_list.size() ? m_list.at(row) : emptyRecord<T>();
    }
    QList<T> records() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_list;
    }
    void addOrUpdateModel(const T &record) override
    {
        const int row = indexOfKey(record.id());
        if (row >= 0) {
            QMutexLocker locker(&m_mutex);
            m_list[row] = record;
            return;
        }
        beginInsertRows(QModelIndex(), m_list.size(), m_list.size());
        {
            QMutexLocker locker(&m_mutex);
            m_list.append(record);
        }
        endInsertRows();
    }
    bool deleteModel(const Key &) override { return false; }
    void setList(const QList<T> &records) override
    {
        beginResetModel();
        {
            QMutexLocker locker(&m_mutex);
            m_list = records;
        }
        endResetModel();
    }
    QVariantList toVariantList() const override
    {
        QVariantList list;
        for (const T &record : records())
            list.append(record.toVariantMap());
        return list;
    }

private:
    mutable QRecursiveMutex m_mutex;
    QList<T> m_list;
};

class FakeZelbiModel : public FakeModel<ZelbiModelAccess>
{
public:
    using FakeModel::FakeModel;
    void filterByTitle(const QString &text) override { filter = text; }
    void setFilterApplied(bool) override {}
    void setZelbiFilterFlag(int, bool) override {}
    bool canReparent(int, int) const override { return false; }
    QList<Zelbi> childrenOf(const Zelbi &) const override { return {}; }
    QVariant highlightsCount(int, const QVariant &defaultValue) const override { return defaultValue; }

    QString filter;
};

class FakeSourceModel : public FakeModel<SourceModelAccess>
{
public:
    using FakeModel::FakeModel;
};

class FakeQuestionModel : public FakeModel<QuestionModelAccess>
{
public:
    using FakeModel::FakeModel;
    QString questionTitle(int questionId) const override { return at(indexOfKey(questionId)).question(); }
    bool hasQuestionTitle(const QString &title) const override
    {
        const QList<Question> list = records();
        return std::any_of(list.begin(), list.end(), [&](const Question &q) { return q.question() == title; });
    }
};

class FakeQuestionAnswerModel : public FakeModel<QuestionAnswerModelAccess>
{
public:
    using FakeModel::FakeModel;
    QuestionAnswer answer(int, int) const override { return QuestionAnswer(); }
    QuestionAnswer answerFragment(int, int, int, int, bool) const override { return QuestionAnswer(); }
    QList<QuestionAnswer> answersOfSource(int) const override { return {}; }
    QuestionAnswer itemById(int) const override { return QuestionAnswer(); }
};

class FakeSourceMetadataKeyModel : public FakeModel<SourceMetadataKeyModelAccess>
{
public:
    using FakeModel::FakeModel;
};

class FakeSourceMetadataValueModel : public FakeModel<SourceMetadataValueModelAccess>
{
public:
    using FakeModel::FakeModel;
    QVariantList valuesForKeyAsVariants(int) const override { return {}; }
};

class FakeSourceMetadataModel : public FakeModel<SourceMetadataModelAccess>
{
public:
    using FakeModel::FakeModel;
    QVariantList valuesForSourceAndKey(int, int) const override { return {}; }
    QList<SourceMetadata> metadataForSourceAndKey(int, const Source &) const override { return {}; }
};

class FakeGroupModel : public FakeModel<GroupModelAccess>
{
public:
    using FakeModel::FakeModel;
    void setVisible(int, bool) override {}
};

class FakeZelbiGroupModel : public FakeModel<ZelbiGroupModelAccess>
{
public:
    using FakeModel::FakeModel;
    QList<int> groupIdsOfZelbi(int zelbiId) const override { return zelbiId == 1 ? QList<int>{7, 9} : QList<int>(); }
    QList<ZelbiGroup> linksOfGroup(int) const override { return {}; }
    QList<ZelbiGroup> linksOfZelbi(const Zelbi &) const override { return {}; }
};

class FakeZelbiShortcutKeyModel : public FakeModel<ZelbiShortcutKeyModelAccess>
{
public:
    using FakeModel::FakeModel;
    ZelbiShortcutKey byKey(const QString &) const override { return ZelbiShortcutKey(); }
};

// Records the order of creation and what each model was asked to hang from.
class FakeFactory : public SharedModelFactory
{
public:
    SourceMetadataKeyModelAccess *createSourceMetadataKeyModel(BZXFile *store) override
    {
        return make<FakeSourceMetadataKeyModel>("SourceMetadataKeyModel", store);
    }
    SourceMetadataValueModelAccess *createSourceMetadataValueModel(BZXFile *store) override
    {
        return make<FakeSourceMetadataValueModel>("SourceMetadataValueModel", store);
    }
    SourceMetadataModelAccess *createSourceMetadataModel(BZXFile *store) override
    {
        return make<FakeSourceMetadataModel>("SourceMetadataModel", store);
    }
    ZelbiModelAccess *createZelbiModel() override { return make<FakeZelbiModel>("ZelbiModel", nullptr); }
    QuestionModelAccess *createQuestionModel(BZXFile *store) override
    {
        return make<FakeQuestionModel>("QuestionModel", store);
    }
    QuestionAnswerModelAccess *createQuestionAnswerMainModel(BZXFile *store) override
    {
        return make<FakeQuestionAnswerModel>("QuestionAnswerMainModel", store);
    }
    SourceModelAccess *createSourceModel(BZXFile *store) override
    {
        return make<FakeSourceModel>("SourceModel", store);
    }
    ZelbiGroupModelAccess *createZelbiGroupModel(BZXFile *store) override
    {
        return make<FakeZelbiGroupModel>("ZelbiGroupModel", store);
    }
    GroupModelAccess *createGroupModel(BZXFile *store) override { return make<FakeGroupModel>("GroupModel", store); }
    ZelbiShortcutKeyModelAccess *createZelbiShortcutKeyModel(BZXFile *store) override
    {
        return make<FakeZelbiShortcutKeyModel>("ZelbiShortcutKeyModel", store);
    }

    QStringList created;

private:
    template <class M>
    M *make(const char *name, QObject *parent)
    {
        created.append(QLatin1String(name));
        return new M(QLatin1String(name), parent);
    }
};

QtMessageHandler testHandler = nullptr;

// Record destructors announce themselves on the debug output; keep test logs readable.
void quietDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg)
        testHandler(type, context, message);
}

const QString sampleText = QStringLiteral("Grüße – ✓ line\nnext");

} // namespace

class TestBZXFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void instanceIsTheProcessWideAnswerContext();
    void beforeInitModelsThereAreNoModels();
    void initModelsBuildsTheTenModelsOnceInOrder();
    void forwardersReachTheModels();
    void withoutProjectLookupsAreEmpty();
    void withProjectLookupsCopyFromTheModels();
    void fileNameOutlivesTheProject();
    void wrappers_data();
    void wrappers();
    void undecipherableTextIsReported();
    void answerSavedThroughTheProject_data();
    void answerSavedThroughTheProject();
    void patchOnTheModelsThread();
    void patchFromAWorkerWaitsForTheModel();
    void patchToAnEndedThreadIsRefused();
    void destructionReleasesWhatTheStoreOwns();

private:
    bool openProject(const QString &name = QStringLiteral("project.bzx"));
    void fillModels();

    QTemporaryDir m_dir;
    FakeFactory m_factory;
};

void TestBZXFile::initTestCase()
{
    testHandler = qInstallMessageHandler(quietDebug);
    QVERIFY(m_dir.isValid());
}

void TestBZXFile::cleanup()
{
    BZXFile *file = BZXFile::instance();
    file->closeConnections();
    file->setPasswordHash(QByteArray());
}

bool TestBZXFile::openProject(const QString &name)
{
    const QString path = m_dir.filePath(name);
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(path), true);
        if (!helper.openOrRestore()) {
            qWarning() << helper.errorString();
            return false;
        }
    }
    return BZXFile::instance()->connections()->open(path);
}

void TestBZXFile::fillModels()
{
    BZXFile *file = BZXFile::instance();
    Source source;
    source.setSourceId(1);
    source.setTitle(QStringLiteral("Interview"));
    file->sourceModelAccess()->setList({source});
    Question question;
    question.setQuestionId(3);
    question.setQuestion(QStringLiteral("Why?"));
    file->questionModelAccess()->setList({question});
    Group group;
    group.setGroupId(7);
    group.setTitle(QStringLiteral("Themes"));
    file->groupModelAccess()->setList({group});
}

void TestBZXFile::instanceIsTheProcessWideAnswerContext()
{
    BZXFile *file = BZXFile::instance();
    QVERIFY(file);
    QCOMPARE(BZXFile::instance(), file);
    QCOMPARE(file->parent(), QCoreApplication::instance());
    QCOMPARE(file->metaObject()->className(), "BZXFile");
    QCOMPARE(AnswerContext::current(), static_cast<AnswerContext *>(file));
    QCOMPARE(file->threadPool()->maxThreadCount(), 1);
    QCOMPARE(file->threadPool()->parent(), file);
    QCOMPARE(file->operationManager()->parent(), file);
    QVERIFY(!file->isOpened());
    QVERIFY(!file->property("isOpened").toBool());
    QVERIFY(!file->singleQuestionMode());
    QVERIFY(!file->awaitingOpenConfirmation());
    QVERIFY(file->fileName().isEmpty());
}

void TestBZXFile::beforeInitModelsThereAreNoModels()
{
    BZXFile *file = BZXFile::instance();
    QVERIFY(!file->getZelbiModel());
    QVERIFY(!file->getQuestionModel());
    QVERIFY(!file->zelbiGroupModelAccess());
    QVERIFY(file->getAssociatedGroups(1).isEmpty());
    QVERIFY(file->groups().isEmpty());
    QVERIFY(!file->hasQuestion(QStringLiteral("Why?")));
    QVERIFY(!file->source(1).isValid());
    QVERIFY(file->sourceTitle(1).isEmpty());
    QVERIFY(file->questionTitle(1).isEmpty());
    file->filterZelbisByName(QStringLiteral("x"));
}

void TestBZXFile::initModelsBuildsTheTenModelsOnceInOrder()
{
    BZXFile *file = BZXFile::instance();
    file->initModels(m_factory);
    const QStringList order{"SourceMetadataKeyModel", "SourceMetadataValueModel", "SourceMetadataModel",
                            "ZelbiModel", "QuestionModel", "QuestionAnswerMainModel", "SourceModel",
                            "ZelbiGroupModel", "GroupModel", "ZelbiShortcutKeyModel"};
    QCOMPARE(m_factory.created, order);

    FakeFactory second;
    file->initModels(second);
    QVERIFY(second.created.isEmpty());

    const QList<QObject *> models{file->getSourceMetadataKeyModel(), file->getSourceMetadataValueModel(),
                                  file->getSourceMetadataModel(), file->getZelbiModel(),
                                  file->getQuestionModel(), file->getQuestionAnswerMainModel(),
                                  file->getSourceModel(), file->getZelbiGroupModel(),
                                  file->getGroupModel(), file->getZelbiShortcutKeyModel()};
    for (int i = 0; i < models.size(); ++i) {
        QVERIFY(models.at(i));
        QCOMPARE(models.at(i)->objectName(), order.at(i));
        // The zelbi model hangs from nothing; the store deletes it itself.
        QCOMPARE(models.at(i)->parent(), order.at(i) == "ZelbiModel" ? nullptr : static_cast<QObject *>(file));
    }
    QCOMPARE(file->property("questionModel").value<QObject *>(), file->getQuestionModel());
    QCOMPARE(file->zelbiModelAccess()->itemModel(), file->getZelbiModel());
    QCOMPARE(file->sourceModelAccess()->itemModel(), file->getSourceModel());
    QCOMPARE(file->zelbiShortcutKeyModelAccess()->itemModel(), file->getZelbiShortcutKeyModel());
}

void TestBZXFile::forwardersReachTheModels()
{
    BZXFile *file = BZXFile::instance();
    fillModels();

    file->filterZelbisByName(QStringLiteral("emo"));
    QCOMPARE(static_cast<FakeZelbiModel *>(file->zelbiModelAccess())->filter, QStringLiteral("emo"));
    QVERIFY(file->hasQuestion(QStringLiteral("Why?")));
    QVERIFY(!file->hasQuestion(QStringLiteral("Why not?")));
    QCOMPARE(file->questionTitle(3), QStringLiteral("Why?"));
    QCOMPARE(AnswerContext::questionTitleOf(3), QStringLiteral("Why?"));

    const QVariantList groups = file->groups();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().toMap().value(QStringLiteral("levelDescription")).toString(), QStringLiteral("Themes"));

    file->setCurrentAuthor(QStringLiteral("ana"));
    QCOMPARE(file->currentAuthor(), QStringLiteral("ana"));
}

void TestBZXFile::withoutProjectLookupsAreEmpty()
{
    BZXFile *file = BZXFile::instance();
    fillModels();
    QVERIFY(!file->isOpened());
    QVERIFY(file->getAssociatedGroups(1).isEmpty());
    QVERIFY(!file->source(1).isValid());
    QVERIFY(!file->sourceRef(1).isValid());
    QVERIFY(AnswerContext::sourceTitleOf(1).isEmpty());
}

void TestBZXFile::withProjectLookupsCopyFromTheModels()
{
    BZXFile *file = BZXFile::instance();
    fillModels();
    QVERIFY(openProject());
    QVERIFY(file->isOpened());

    QCOMPARE(file->getAssociatedGroups(1), (QList<int>{7, 9}));
    QVERIFY(file->getAssociatedGroups(2).isEmpty());

    Source copy = file->source(1);
    QCOMPARE(copy.title(), QStringLiteral("Interview"));
    copy.setTitle(QStringLiteral("changed"));
    QCOMPARE(file->sourceRef(1).title(), QStringLiteral("Interview"));
    QVERIFY(!file->source(2).isValid());
    QCOMPARE(AnswerContext::sourceTitleOf(1), QStringLiteral("Interview"));
}

void TestBZXFile::fileNameOutlivesTheProject()
{
    BZXFile *file = BZXFile::instance();
    QVERIFY(openProject(QStringLiteral("named.bzx")));
    QCOMPARE(file->fileName(), QStringLiteral("named.bzx"));
    QCOMPARE(file->property("fileName").toString(), QStringLiteral("named.bzx"));
    file->closeConnections();
    QVERIFY(!file->isOpened());
    QCOMPARE(file->fileName(), QStringLiteral("named.bzx"));
}

void TestBZXFile::wrappers_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("ciphered");

    QTest::newRow("plain project") << false << false << false;
    QTest::newRow("plain project, forced") << false << true << true;
    QTest::newRow("protected project") << true << false << true;
}

void TestBZXFile::wrappers()
{
    QFETCH(bool, password);
    QFETCH(bool, force);
    QFETCH(bool, ciphered);

    BZXFile *file = BZXFile::instance();
    const QByteArray hash = PasswordKey::passwordHash(QStringLiteral("secret"));
    file->cipher()->setKey(PasswordKey::passwordKey(hash));
    file->setPasswordHash(password ? hash : QByteArray());

    const QString stored = file->encrypt(sampleText, force);
    QCOMPARE(stored == sampleText, !ciphered);
    bool ok = false;
    QCOMPARE(file->decrypt(stored, force, &ok), sampleText);
    QVERIFY(ok);

    const QByteArray bytes = ciphered ? QByteArray::fromBase64(stored.toLatin1()) : sampleText.toUtf8();
    ok = false;
    QCOMPARE(file->decryptBytes(bytes, force, &ok), sampleText);
    QVERIFY(ok);

    // Records reach the same wrappers through the installed context, never forcing.
    QCOMPARE(AnswerContext::encryptAnswer(sampleText) == sampleText, !password);
    QCOMPARE(AnswerContext::decryptAnswer(file->encrypt(sampleText, false)), sampleText);
}

void TestBZXFile::undecipherableTextIsReported()
{
    BZXFile *file = BZXFile::instance();
    const QByteArray hash = PasswordKey::passwordHash(QStringLiteral("secret"));
    file->cipher()->setKey(PasswordKey::passwordKey(hash));
    file->setPasswordHash(hash);

    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    bool ok = true;
    QVERIFY(file->decrypt(QStringLiteral("plain words"), false, &ok).isEmpty());
    QVERIFY(!ok);
    ok = true;
    QVERIFY(file->decryptBytes(QByteArray("plain words"), false, &ok).isEmpty());
    QVERIFY(!ok);

    // Enciphered under another password.
    FieldCipher other;
    other.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(QStringLiteral("other"))));
    ok = true;
    QVERIFY(file->decrypt(other.encryptText(sampleText), false, &ok).isEmpty());
    QVERIFY(!ok);

    // An empty stored text is an empty answer, not a damaged one.
    ok = false;
    QVERIFY(file->decrypt(QString(), false, &ok).isEmpty());
    QVERIFY(ok);
}

void TestBZXFile::answerSavedThroughTheProject_data()
{
    QTest::addColumn<bool>("password");
    QTest::newRow("plain project") << false;
    QTest::newRow("protected project") << true;
}

void TestBZXFile::answerSavedThroughTheProject()
{
    QFETCH(bool, password);

    BZXFile *file = BZXFile::instance();
    QVERIFY(openProject(password ? QStringLiteral("protected.bzx") : QStringLiteral("plain.bzx")));
    const QByteArray hash = PasswordKey::passwordHash(QStringLiteral("secret"));
    file->cipher()->setKey(PasswordKey::passwordKey(hash));
    file->setPasswordHash(password ? hash : QByteArray());

    const QString text = QuestionAnswer::bodyPrefix() + sampleText + QStringLiteral("</body>");
    QuestionAnswer answer;
    answer.setAnswerId(1);
    answer.setQuestionId(3);
    answer.setSourceId(1);
    answer.setAnswer(text);
    QVERIFY(BZXFile::saveModel(answer, QSqlDatabase()));

    QSqlQuery query(file->connections()->connection());
    QVERIFY(query.exec(QStringLiteral("SELECT answer FROM tbl_question_answer WHERE answerId = 1")));
    QVERIFY(query.next());
    const QString stored = query.value(0).toString();
    if (password) {
        QVERIFY(stored != text);
        QVERIFY(!stored.contains(sampleText));
        QCOMPARE(file->decrypt(stored, false), text);
    } else {
        QCOMPARE(stored, text);
    }

    const QList<QuestionAnswer> read = QuestionAnswer::findAll();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().answer(), text);
    QVERIFY(!read.first().isUndecipherable());
}

void TestBZXFile::patchOnTheModelsThread()
{
    auto *model = BZXFile::instance()->sourceModelAccess();
    bool ran = false;
    QVERIFY(ModelThread::patch(model->itemModel(), [&] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(!ModelThread::patch(nullptr, [&] { QFAIL("ran without a model"); }));
}

void TestBZXFile::patchFromAWorkerWaitsForTheModel()
{
    SourceModelAccess *model = BZXFile::instance()->sourceModelAccess();
    model->setList({});
    QThread *modelThread = model->itemModel()->thread();

    QThread *ranOn = nullptr;
    bool patched = false;
    int rowsSeenByWorker = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Source source;
        source.setSourceId(5);
        source.setTitle(QStringLiteral("From a worker"));
        patched = ModelThread::patch(model->itemModel(), [&] {
            ranOn = QThread::currentThread();
            model->addOrUpdateModel(source);
        });
        // The call returns only once the model has changed.
        rowsSeenByWorker = model->itemModel()->rowCount();
    }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), TestWaits::generousMs);

    QVERIFY(patched);
    QCOMPARE(ranOn, modelThread);
    QCOMPARE(rowsSeenByWorker, 1);
    QCOMPARE(model->at(model->indexOfKey(5)).title(), QStringLiteral("From a worker"));
}

void TestBZXFile::patchToAnEndedThreadIsRefused()
{
    QThread ended;
    ended.start();
    ended.quit();
    QVERIFY(ended.wait(TestWaits::generousMs));
    FakeSourceModel model(QStringLiteral("orphan"), nullptr);
    model.moveToThread(&ended);

    bool ran = false;
    QVERIFY(!ModelThread::patch(&model, [&] { ran = true; }));
    QVERIFY(!ran);
}

// Runs last: it ends the instance the other tests share.
void TestBZXFile::destructionReleasesWhatTheStoreOwns()
{
    BZXFile *file = BZXFile::instance();
    QVERIFY(openProject());
    QVERIFY(file->connections()->connection().isValid());
    QPointer<QObject> zelbiModel = file->getZelbiModel();
    QPointer<QObject> sourceModel = file->getSourceModel();
    QVERIFY(zelbiModel && sourceModel);

    delete file;
    QVERIFY(zelbiModel.isNull());
    QVERIFY(sourceModel.isNull());
    QVERIFY(!AnswerContext::current());
    for (const QString &name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QLatin1String("velkaro-project-")), qPrintable(name));
    // Answers fall back to the behaviour of a project without a password.
    QCOMPARE(AnswerContext::encryptAnswer(sampleText), sampleText);

    // A later call builds a new instance; the models are built once per process only.
    BZXFile *next = BZXFile::instance();
    QVERIFY(next);
    QVERIFY(!next->getZelbiModel());
    FakeFactory factory;
    next->initModels(factory);
    QVERIFY(factory.created.isEmpty());
}

QTEST_GUILESS_MAIN(TestBZXFile)
#include "tst_bzxfile.moc"
