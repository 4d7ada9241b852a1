#include "bzxfile.h"

#include "bzxfileopenhelper.h"
#include "fieldcipher.h"
#include "idmanager.h"
#include "openlock.h"
#include "projectconnections.h"
#include "projectschema.h"
#include "question.h"
#include "sharedmodelaccess.h"
#include "zelbi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int waitAfterClosingMs = 400;
constexpr int waitAfterOpeningMs = 200;

bool sameFile(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a) == QFileInfo(b);
}

// A leftover rollback journal beside a file that is about to be created would be played
// back into the new file by SQLite.
bool removeWithJournal(const QString &path)
{
    const QString journal = path + QStringLiteral("-journal");
    if (QFile::exists(journal))
        QFile::remove(journal);
    return QFile::remove(path);
}

QString targetNotOpenedError(const QString &driverText)
{
    return QStringLiteral("[%1] %2")
            .arg(int(BZXFileOpenHelper::TargetNotOpened))
            .arg(QCoreApplication::translate("BZXFileOpenHelper", "Could not open initialised default database. (%1)")
                         .arg(driverText));
}

QString idsNotReadError()
{
    return QCoreApplication::translate("BZXFile",
                                       "Could not read the project's record numbers, so it cannot be edited safely. "
                                       "Close other programs using the file and try again.");
}

} // namespace

bool BZXFile::openFile(const QString &filePath, bool createNew, const QString &password, bool singleQuestion)
{
    return openFile(QUrl::fromLocalFile(filePath), createNew, password, singleQuestion);
}

bool BZXFile::openFile(const QUrl &filePath, bool createNew, const QString &password, bool singleQuestion)
{
    qDebug() << "open file" << filePath << "new:" << createNew;
    if (m_awaitingOpenConfirmation) {
        // The running open owns the wait loop and the project state until it is answered.
        qWarning("Open refused: another open is waiting for the open-lock answer");
        return false;
    }
    const QString path = filePath.toLocalFile();
    m_lastOpenError.clear();
    if (createNew && isOpened() && sameFile(path, m_connections->path())) {
        m_lastOpenError = tr("Cannot replace the project that is open!");
        return false;
    }

    // Pending edits go to the project being replaced while its password is still known.
    finishEdits();
    if (isOpened())
        emit aboutToClose();
    finishEdits();
    clearPassword();
    m_openConfirmed = false;
    if (isOpened()) {
        // The reset announces the close, as close() would.
        closeProject(false);
        resetAndWait(waitAfterClosingMs);
    }
    // The previous close's reset of the models and counters must not land on this project.
    waitForProjectTasks();

    const bool fileExists = QFileInfo::exists(path);
    const bool existingFile = fileExists && !createNew;
    if (createNew && fileExists && !removeWithJournal(path)) {
        qDebug() << "failed to remove" << path;
        m_lastOpenError = tr("Failed to overwrite existing file!");
        resetAndWait(waitAfterOpeningMs);
        return false;
    }

    if (existingFile) {
        // A file the program refuses (another format, another program's tables) is left
        // byte for byte as it was: nothing, not even the open lock, is written into it.
        BZXFileOpenHelper probe(filePath, false);
        if (!probe.inspect()) {
            m_lastOpenError = probe.errorString();
            resetAndWait(waitAfterOpeningMs);
            return false;
        }
    }
    // Asked before the preparation below upgrades, repairs or re-enciphers anything, so
    // that a file another window has open stays untouched when the user declines. The
    // lock itself is written only once the file is prepared: a backup made for an upgrade
    // is then the file exactly as it was before opening.
    if (existingFile && OpenLock::isHeldInFile(path) && !awaitOpenConfirmation()) {
        resetAndWait(waitAfterOpeningMs);
        return false;
    }

    {
        BZXFileOpenHelper helper(filePath, createNew);
        if (!helper.openOrRestore()) {
            const QString error = helper.errorString();
            closeProject(false);
            m_lastOpenError = error;
            resetAndWait(waitAfterOpeningMs);
            return false;
        }
        if (!m_connections->open(path)) {
            closeProject(false);
            m_lastOpenError = targetNotOpenedError(m_connections->lastError());
            resetAndWait(waitAfterOpeningMs);
            return false;
        }
    }
    QSqlDatabase db = m_connections->connection();

    if (!applyPassword(password, existingFile, db))
        return failOpen(QString());

    if (!existingFile) {
        savePreference(ProjectSchema::versionKey(), ProjectSchema::currentVersion, db);
        if (!savePreference(ProjectSchema::singleQuestionKey(), singleQuestion, db))
            return failOpen(tr("Failed to save file type (free flow/multiple question)."));
        // Seeded from the new file itself, whatever a previous project left in the counters.
        if (!IdManager::instance().reload(true, db))
            return failOpen(idsNotReadError());
        Question question;
        question.setQuestionId(IdManager::instance().nextQuestionId());
        question.setQuestionOrder(1);
        if (question.questionId() <= 0 || !saveModel(question, db))
            return failOpen(tr("Failed to save free flow question."));
        m_singleQuestionMode = singleQuestion;
        emit singleQuestionModeChanged();
    } else {
        const QVariant kind = getPreference(ProjectSchema::singleQuestionKey(), -1, db);
        if (kind.toInt() == -1)
            return failOpen(tr("Failed to read file type (free flow/multiple question)."));
        m_singleQuestionMode = kind.toBool();
        emit singleQuestionModeChanged();
    }

    // Taken once the file is prepared, unless the user chose to open it over another's lock.
    if (!m_holdsOpenLock && !m_openConfirmed && !takeOpenLock(path, db))
        return failOpen(QString());
    if (m_openConfirmed) {
        m_holdsOpenLock = true;
        m_openLockPath = path;
    }

    // Before the wait below, in which the user may already edit: an id drawn then must
    // come after the project's own. Counters that could not be read would hand out ids the
    // file holds, so the project is not opened for editing without them.
    if (!IdManager::instance().reload(true, db))
        return failOpen(idsNotReadError());
    resetAndWait(waitAfterOpeningMs);
    startProjectTask(&BZXFile::finishOpen);
    return true;
}

bool BZXFile::failOpen(const QString &error)
{
    closeProject(false);
    if (!error.isNull())
        m_lastOpenError = error;
    resetAndWait(waitAfterOpeningMs);
    return false;
}

bool BZXFile::takeOpenLock(const QString &path, QSqlDatabase db)
{
    const OpenLock::State state = db.isValid() ? OpenLock::take(db) : OpenLock::takeInFile(path);
    switch (state) {
    case OpenLock::State::Taken:
        m_holdsOpenLock = true;
        m_openLockPath = path;
        return true;
    case OpenLock::State::Unavailable:
        // Opening goes on: a lock that cannot be written must not lock the user out.
        return true;
    case OpenLock::State::HeldElsewhere:
        break;
    }
    return awaitOpenConfirmation();
}

bool BZXFile::awaitOpenConfirmation()
{
    m_openConfirmed = false;
    m_confirmationLoop = new QEventLoop(this);
    m_awaitingOpenConfirmation = true;
    emit awaitingOpenConfirmationChanged();
    m_confirmationLoop->exec();
    m_confirmationLoop->deleteLater();
    m_confirmationLoop = nullptr;
    m_awaitingOpenConfirmation = false;
    emit awaitingOpenConfirmationChanged();
    return m_openConfirmed;
}

void BZXFile::confirmOpenAlreadyOpenedFile(bool shouldOpen)
{
    if (!m_confirmationLoop)
        return;
    m_openConfirmed = shouldOpen;
    m_confirmationLoop->quit();
}

QString BZXFile::getLastOpenError() const
{
    return m_lastOpenError;
}

void BZXFile::close()
{
    if (m_awaitingOpenConfirmation) {
        qWarning("Close refused: an open is waiting for the open-lock answer");
        return;
    }
    // Views holding edits of their own (a memo being typed) store them while they still can,
    // after the edit in progress.
    finishEdits();
    if (isOpened())
        emit aboutToClose();
    closeProject(false);
    emit isOpenedChanged();
}

void BZXFile::closeProject(bool keepPassword)
{
    // An edit cut off here would be rolled back, and its worker's connection dropped
    // under it.
    finishEdits();
    // Their connections go with the provider's close.
    waitForProjectWorkers();
    if (m_holdsOpenLock) {
        m_holdsOpenLock = false;
        if (isOpened())
            savePreference(OpenLock::key(), false, m_connections->connection());
        else
            OpenLock::releaseInFile(m_openLockPath);
        m_openLockPath.clear();
    }
    m_connections->close();
    if (!keepPassword)
        clearPassword();
    startProjectTask(&BZXFile::finishClose);
}

void BZXFile::clearPassword()
{
    m_passwordHash.clear();
    *m_cipher = FieldCipher();
}

bool BZXFile::saveAs(QString outputFile)
{
    if (m_awaitingOpenConfirmation) {
        qWarning("Save as refused: an open is waiting for the open-lock answer");
        return false;
    }
    if (!isOpened())
        return false;
    // The copy holds every edit asked for before it.
    finishEdits();
    if (!isOpened())
        return false;
    if (!outputFile.toLower().endsWith(QLatin1String(".bzx")))
        outputFile += QStringLiteral(".bzx");
    const QString current = m_connections->path();
    if (sameFile(outputFile, current)) {
        qDebug() << "Attempted to overwrite itself! Aborting 'save as' op.";
        return false;
    }
    const QString target = QFileInfo(outputFile).absoluteFilePath();

    // The write lock keeps every other connection from being half-way through a change
    // while the file is copied.
    QSqlDatabase db = m_connections->connection();
    bool copied = false;
    {
        QSqlQuery begin(db);
        if (begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            copied = QFile::copy(QFileInfo(current).absoluteFilePath(), target);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    }
    if (!copied) {
        qDebug() << "Failed to copy opened BZX file to save as" << target;
        m_lastOpenError = tr("Failed to save the project as \"%1\".").arg(QDir::toNativeSeparators(target));
        return false;
    }

    // The copy keeps the password rows of the file it was taken from, so the key stays.
    closeProject(true);
    waitForProjectTasks();
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(target), false);
        QString error;
        if (!helper.openOrRestore())
            error = helper.errorString();
        else if (!m_connections->open(target))
            error = targetNotOpenedError(m_connections->lastError());
        if (!error.isEmpty()) {
            // The copy carries this process's lock, which nobody else would ever clear.
            OpenLock::releaseInFile(target);
            clearPassword();
            m_lastOpenError = error;
            resetAndWait(waitAfterOpeningMs);
            return false;
        }
    }
    // Copied while this process held the lock of the original, the copy carries it set.
    m_holdsOpenLock = true;
    m_openLockPath = target;
    if (!IdManager::instance().reload(true, m_connections->connection())) {
        failOpen(idsNotReadError());
        return false;
    }
    resetAndWait(waitAfterOpeningMs);
    startProjectTask(&BZXFile::finishOpen);
    return true;
}

void BZXFile::setEditFinisher(QObject *owner, std::function<void()> finisher)
{
    if (finisher) {
        m_editFinisherOwner = owner;
        m_editFinisher = std::move(finisher);
    } else if (m_editFinisherOwner == owner) {
        m_editFinisherOwner = nullptr;
        m_editFinisher = nullptr;
    }
}

void BZXFile::finishEdits()
{
    if (m_editFinisher)
        m_editFinisher();
}

void BZXFile::resetAndWait(int milliseconds)
{
    emit isOpenedChanged();
    emit sourcesChanged();
    emit zelbisUpdated();
    emit metadataUpdated(false, QVariant());
    emit highlightsUpdated(-1, -1);
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    m_resetWaitNs += waited.nsecsElapsed();
}

void BZXFile::startProjectTask(void (BZXFile::*task)(quint64))
{
    if (!m_projectTasks) {
        m_projectTasks = new QThreadPool(this);
        m_projectTasks->setMaxThreadCount(1);
    }
    const quint64 generation = m_connections->generation();
    m_projectTasks->start([this, task, generation] { (this->*task)(generation); });
}

namespace {
// Spins the event loop while waiting: the tasks patch the models with blocking calls to
// this (the GUI) thread. Done only when every pool is idle in one pass, since a task of
// one pool may start work in another.
void waitForPools(const QList<QThreadPool *> &pools)
{
    for (;;) {
        bool done = true;
        for (QThreadPool *pool : pools) {
            if (pool && !pool->waitForDone(5))
                done = false;
        }
        if (done)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
} // namespace

void BZXFile::waitForProjectTasks()
{
    waitForPools({m_projectTasks});
}

void BZXFile::waitForProjectWorkers()
{
    // Models load on the global pool too, and may count on a pool of their own; those
    // threads' connections go with the provider's close just the same.
    QList<QThreadPool *> pools{m_projectTasks, m_threadPool, QThreadPool::globalInstance()};
    const QList<QObject *> models{getZelbiModel(),
                                  getSourceModel(),
                                  getQuestionModel(),
                                  getQuestionAnswerMainModel(),
                                  getSourceMetadataKeyModel(),
                                  getSourceMetadataValueModel(),
                                  getSourceMetadataModel(),
                                  getGroupModel(),
                                  getZelbiGroupModel(),
                                  getZelbiShortcutKeyModel()};
    for (QObject *model : models) {
        if (model)
            pools += model->findChildren<QThreadPool *>(QString(), Qt::FindDirectChildrenOnly);
    }
    waitForPools(pools);
}

void BZXFile::closeConnections()
{
    waitForProjectWorkers();
    m_connections->close();
}

void BZXFile::finishOpen(quint64 generation)
{
    // Closed or replaced before this task came to run.
    if (m_connections->generation() != generation)
        return;
    loadZelbis();
    // The counters were seeded before the project was shown; seeding them again here could
    // hand out an id drawn in the meantime a second time.
    emit fileOpened();
}

void BZXFile::finishClose(quint64 generation)
{
    if (QCoreApplication::closingDown())
        return;
    // A project opened since then has its own models and counters.
    const bool current = m_connections->generation() == generation;
    // The zelbi list empties before the close is announced, as the other models empty
    // theirs in their close handlers: the announcement clears the models' first-data
    // flag, and the next project's rows must find it clear to be announced in turn.
    if (current && m_zelbiModel)
        m_zelbiModel->setList(QList<Zelbi>());
    emit fileClosed();
    if (current)
        IdManager::instance().reload(false);
}

void BZXFile::loadZelbis()
{
    if (!m_zelbiModel)
        return;
    const quint64 since = m_zelbiModel->beginLoad();
    m_zelbiModel->setLoadedList(Zelbi::findAll(), since);
}
