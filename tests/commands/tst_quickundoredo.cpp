#include "bzxfile.h"
#include "csvimportmodel.h"
#include "fieldcipher.h"
#include "importprojectfixture.h"
#include "memo.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "source.h"
#include "spanprojectfixture.h"
#include "transposedcsvimportmodel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

// Undo and redo asked for one right after the other, as fast keys ask for them, end where
// the same steps end when the program is given time between them: the file and every
// shared model exactly as after a paused run, with no step refused on the way.

namespace {
using Fixture = ImportProjectFixture;

// A protected project's texts are enciphered afresh at every write: what counts is the text.
QString plainText(const QString &stored)
{
    const FieldCipher *cipher = Fixture::store()->cipher();
    if (!cipher || !cipher->hasKey() || stored.isEmpty())
        return stored;
    bool ok = false;
    const QString text = cipher->decryptText(stored, &ok);
    return ok ? text : stored;
}

// Every row of every table of the open project but for the save times, one line per row
// ("table|values"), sorted.
QStringList fileRows()
{
    QStringList lines;
    for (const QVariantList &table :
         Fixture::rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString name = table.value(0).toString();
        for (const QVariantList &row : SpanProjectFixture::tableRows(name)) {
            QStringList values{name};
            for (const QVariant &value : row)
                values << (name == QLatin1String("tbl_question_answer") ? plainText(value.toString()) : value.toString());
            lines << values.join(QLatin1Char('|'));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every record of every shared model, one line per record ("model|record"), sorted.
QStringList modelRows()
{
    BZXFile *store = Fixture::store();
    const QList<QPair<QString, QVariantList>> models{
            {QStringLiteral("sources"), store->sourceModelAccess()->toVariantList()},
            {QStringLiteral("questions"), store->questionModelAccess()->toVariantList()},
            {QStringLiteral("answers"), store->questionAnswerMainModelAccess()->toVariantList()},
            {QStringLiteral("keys"), store->sourceMetadataKeyModelAccess()->toVariantList()},
            {QStringLiteral("values"), store->sourceMetadataValueModelAccess()->toVariantList()},
            {QStringLiteral("links"), store->sourceMetadataModelAccess()->toVariantList()},
            {QStringLiteral("zelbis"), store->zelbiModelAccess()->toVariantList()},
            {QStringLiteral("groups"), store->groupModelAccess()->toVariantList()},
            {QStringLiteral("zelbi groups"), store->zelbiGroupModelAccess()->toVariantList()},
            {QStringLiteral("shortcut keys"), store->zelbiShortcutKeyModelAccess()->toVariantList()},
    };
    QStringList lines;
    for (const auto &model : models) {
        for (const QVariant &record : model.second) {
            QVariantMap fields = record.toMap();
            fields.remove(QStringLiteral("timestamp"));
            lines << model.first + QLatin1Char('|')
                            + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(fields))
                                                        .toJson(QJsonDocument::Compact));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Lets the loads that the last steps started run and deliver: nothing is waiting to land
// in a model once the pools are idle and the events they posted have been handled.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        Fixture::store()->threadPool()->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

int idOf(const QString &sql)
{
    return Fixture::rows(sql).value(0).value(0).toInt();
}

int sourceIdOf(const QString &title)
{
    return idOf(QStringLiteral("SELECT sourceId FROM tbl_source WHERE title = '%1'").arg(title));
}

int questionId()
{
    return idOf(QStringLiteral("SELECT questionId FROM tbl_question ORDER BY questionOrder LIMIT 1"));
}

int zelbiIdOf(const QString &title)
{
    return idOf(QStringLiteral("SELECT zelbiId FROM tbl_zelbi WHERE title = '%1'").arg(title));
}

struct Snapshot {
    QStringList file;
    QStringList models;
};

Snapshot snapshot()
{
    return {fileRows(), modelRows()};
}
} // namespace

class TestQuickUndoRedo : public QObject
{
    Q_OBJECT

private slots:
    void quickStepsEndAsPausedOnes_data();
    void quickStepsEndAsPausedOnes();

private:
    using Step = std::function<void(UndoManager *)>;
    QList<Step> history(Fixture &project, bool singleQuestion);
    void importCsv(Fixture &project, UndoManager *manager, const QByteArray &csv);
    static void stepQuickly(UndoManager *manager, void (UndoManager::*step)(), int times);
    // The file and the models, once what the steps started has landed, as expected.
    static void endsAs(const Snapshot &expected, const QSignalSpy &failed);
    std::unique_ptr<TransposedCSVImportModel> m_table;
};

void TestQuickUndoRedo::importCsv(Fixture &project, UndoManager *manager, const QByteArray &csv)
{
    m_table = std::make_unique<TransposedCSVImportModel>();
    m_table->openFile(QUrl::fromLocalFile(project.write(QStringLiteral("table.csv"), csv)));
    m_table->setSectionType(0, CSVImportModel::Title);
    manager->importSourcesFromCSV(m_table.get());
}

// One step of every kind that a history holds around CSV imports: codings and memos on
// the imported answers, property links moved and removed, merges, duplicates, groups,
// shortcut keys; imported sources and links deleted right after their import, so that the
// step after an import finds them in the models.
QList<TestQuickUndoRedo::Step> TestQuickUndoRedo::history(Fixture &project, bool singleQuestion)
{
    return {
            [](UndoManager *manager) { manager->addZelbi({{QStringLiteral("title"), QStringLiteral("Trust")}}); },
            [](UndoManager *manager) { manager->addZelbi({{QStringLiteral("title"), QStringLiteral("Doubt")}}); },
            [](UndoManager *manager) {
                Source source;
                source.setTitle(QStringLiteral("Typed"));
                manager->addSource(source);
            },
            [](UndoManager *manager) {
                manager->addMetadataKeyAndValues(QStringLiteral("Region"),
                                                 {QStringLiteral("North"), QStringLiteral("South")});
            },
            [this, &project](UndoManager *manager) {
                importCsv(project, manager, "Name,Region,Story?\nAnn,North,we trusted them\nBo,East,not at all\n");
            },
            [](UndoManager *manager) { manager->deleteSource(sourceIdOf(QStringLiteral("Bo"))); },
            [this, &project](UndoManager *manager) {
                importCsv(project, manager, "Name,Region,Story?\nCy,West,later on\n");
            },
            [](UndoManager *manager) {
                manager->deleteMetadata(idOf(QStringLiteral("SELECT metadataId FROM tbl_source_metadata WHERE sourceId = %1")
                                                     .arg(sourceIdOf(QStringLiteral("Cy")))));
            },
            [](UndoManager *manager) {
                Highlight coding = SpanProjectFixture::highlight({zelbiIdOf(QStringLiteral("Trust")), 0, 6});
                coding.setSourceId(sourceIdOf(QStringLiteral("Ann")));
                coding.setQuestionId(questionId());
                manager->addHighlight(coding);
            },
            [](UndoManager *manager) {
                Memo memo = SpanProjectFixture::memo(3, 4, QStringLiteral("why?"));
                memo.setSourceId(sourceIdOf(QStringLiteral("Cy")));
                memo.setQuestionId(questionId());
                manager->addMemo(memo);
            },
            [](UndoManager *manager) {
                QuestionAnswer answer = Fixture::store()->questionAnswerMainModelAccess()->answer(
                        sourceIdOf(QStringLiteral("Cy")), questionId());
                answer.setAnswer(QStringLiteral("later on, and then"));
                manager->updateAnswer(answer);
            },
            [](UndoManager *manager) {
                manager->addMetadata(idOf(QStringLiteral("SELECT keyId FROM tbl_source_metadata_key")),
                                     idOf(QStringLiteral("SELECT valueId FROM tbl_source_metadata_value WHERE value = 'South'")),
                                     sourceIdOf(QStringLiteral("Ann")));
            },
            [](UndoManager *manager) {
                manager->mergeZelbis(zelbiIdOf(QStringLiteral("Trust")), zelbiIdOf(QStringLiteral("Doubt")),
                                     QStringLiteral("Merged"));
            },
            [](UndoManager *manager) { manager->duplicateZelbi(zelbiIdOf(QStringLiteral("Merged"))); },
            [](UndoManager *manager) { manager->addGroup(-1, QStringLiteral("Team")); },
            [](UndoManager *manager) {
                manager->addZelbiGroup(zelbiIdOf(QStringLiteral("Merged")), idOf(QStringLiteral("SELECT level FROM tbl_level")));
            },
            [](UndoManager *manager) { manager->setZelbiShortcut(QStringLiteral("K"), zelbiIdOf(QStringLiteral("Merged"))); },
            [](UndoManager *manager) { manager->updateSourceTitle(sourceIdOf(QStringLiteral("Ann")), QStringLiteral("Ann B")); },
            [singleQuestion](UndoManager *manager) {
                if (singleQuestion) {
                    manager->deleteSource(sourceIdOf(QStringLiteral("Typed")));
                    return;
                }
                Question question;
                question.setQuestion(QStringLiteral("Plans?"));
                manager->addQuestion(question);
            },
            [this, &project](UndoManager *manager) {
                importCsv(project, manager, "Name,Region,Story?\nDee,North,at last\n");
            },
            [](UndoManager *manager) { manager->deleteSource(sourceIdOf(QStringLiteral("Dee"))); },
    };
}

void TestQuickUndoRedo::quickStepsEndAsPausedOnes_data()
{
    QTest::addColumn<bool>("singleQuestion");
    QTest::addColumn<QString>("password");

    QTest::newRow("free-flow") << true << QString();
    QTest::newRow("with questions") << false << QString();
    QTest::newRow("free-flow, password") << true << QStringLiteral("secret");
    QTest::newRow("with questions, password") << false << QStringLiteral("secret");
}

void TestQuickUndoRedo::quickStepsEndAsPausedOnes()
{
    QFETCH(bool, singleQuestion);
    QFETCH(QString, password);

    // The race was seen in about one run of six; enough rounds make a pass mean something.
    constexpr int rounds = 8;
    Fixture project(singleQuestion, password);
    QVERIFY(project.isReady());
    if (!singleQuestion)
        QVERIFY(project.setQuestions({QStringLiteral("Story?")}));
    settle();
    UndoManager *manager = project.manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);

    const QList<Step> steps = history(project, singleQuestion);
    for (const Step &step : steps) {
        step(manager);
        settle();
    }
    QCOMPARE(manager->count(), steps.size());
    QCOMPARE(failed.count(), 0);

    // The paused run: each step given time to reach every model.
    const Snapshot done = snapshot();
    while (manager->canUndo()) {
        manager->undo();
        settle();
    }
    QCOMPARE(manager->index(), 0);
    const Snapshot undone = snapshot();
    while (manager->canRedo()) {
        manager->redo();
        settle();
    }
    QCOMPARE(manager->index(), steps.size());
    endsAs(done, failed);
    if (QTest::currentTestFailed())
        return;

    for (int round = 0; round < rounds; ++round) {
        // No pause between the steps: each is asked for as soon as the one before returns.
        stepQuickly(manager, &UndoManager::undo, steps.size());
        QCOMPARE(manager->index(), 0);
        endsAs(undone, failed);
        if (QTest::currentTestFailed())
            return;
        stepQuickly(manager, &UndoManager::redo, steps.size());
        QCOMPARE(manager->index(), steps.size());
        endsAs(done, failed);
        if (QTest::currentTestFailed())
            return;
        // Back and forth over the imports without letting anything land in between.
        stepQuickly(manager, &UndoManager::undo, steps.size());
        stepQuickly(manager, &UndoManager::redo, steps.size());
        endsAs(done, failed);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestQuickUndoRedo::stepQuickly(UndoManager *manager, void (UndoManager::*step)(), int times)
{
    for (int i = 0; i < times; ++i)
        (manager->*step)();
}

void TestQuickUndoRedo::endsAs(const Snapshot &expected, const QSignalSpy &failed)
{
    settle();
    QCOMPARE(failed.count(), 0);
    QCOMPARE(fileRows(), expected.file);
    QCOMPARE(modelRows(), expected.models);
}

QTEST_MAIN(TestQuickUndoRedo)
#include "tst_quickundoredo.moc"
