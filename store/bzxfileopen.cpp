#include "bzxfile.h"

#include "bzxfileopenhelper.h"
#include "fieldcipher.h"
#include "idmanager.h"
#include "openlock.h"
#include "openproblem.h"
#include "preferencewrites.h"
#include "projectaccess.h"
#include "projectconnections.h"
#include "projectlock.h"
#include "projectpassword.h"
#include "projectschema.h"
#include "question.h"
#include "sharedmodelaccess.h"
#include "writetarget.h"
#include "zelbi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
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
// Why it failed, as the system says it, in *why.
bool removeWithJournal(const QString &path, QString *why)
{
    const QString journal = path + QStringLiteral("-journal");
    if (QFile::exists(journal))
        QFile::remove(journal);
    QFile file(path);
    if (file.remove())
        return true;
    *why = file.errorString();
    return false;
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
    m_lastOpenMessage.clear();
    if (createNew && isOpened() && sameFile(path, m_connections->path())) {
        m_lastOpenError = tr("Cannot replace the project that is open!");
        m_lastOpenMessage = m_lastOpenError;
        return false;
    }

    // Pending edits go to the project being replaced while its password is still known.
    finishEdits();
    if (isOpened())
        emit aboutToClose();
    finishEdits();
    clearPassword();
    m_openConfirmed = false;
    m_openTakenOver = false;
    if (isOpened()) {
        // The reset announces the close, as close() would.
        closeProject(false);
        resetAndWait(waitAfterClosingMs);
    }
    // The previous close's reset of the models and counters must not land on this project.
    waitForProjectTasks();
    setOpenNote(QString());

    if (!createNew)
        return openExisting(filePath, password);
    const bool fileExists = QFileInfo::exists(path);

    // A new project: nobody else may be writing a file that is about to be replaced.
    auto lock = std::make_unique<ProjectLock>(path);
    switch (lock->tryTake()) {
    case ProjectLock::Result::HeldElsewhere: {
        const QString error = tr("The project is open in another window and cannot be replaced.");
        return refuseOpen(error, error);
    }
    case ProjectLock::Result::Unverified: {
        const QString error = tr("The project may be open elsewhere: its lock file %1 cannot be checked, so the "
                                 "project is not replaced. Open the project to take it over.")
                                      .arg(QDir::toNativeSeparators(lock->path()));
        return refuseOpen(error, error);
    }
    case ProjectLock::Result::Taken:
    case ProjectLock::Result::Unavailable:
        break;
    }
    QString readers;
    if (fileExists && !lock->keepReadersOff(&readers)) {
        const QString error = readers.isEmpty()
                ? tr("The project is open read-only in another window and cannot be replaced.")
                : tr("The project is open read-only in Velkaro for %1 and cannot be replaced.").arg(readers);
        return refuseOpen(error, error);
    }
    QString why;
    if (fileExists && !removeWithJournal(path, &why)) {
        qDebug() << "failed to remove" << path << why;
        const QString error = tr("Failed to overwrite existing file! %1 cannot be removed: %2.")
                                      .arg(QDir::toNativeSeparators(path), why);
        return refuseOpen(error, error);
    }
    // The system's reason for a file that cannot be made there, before SQLite words it.
    const QString cannot = fileExists ? QString() : WriteTarget::cannotCreate(path);
    if (!cannot.isEmpty())
        return refuseOpen(cannot, cannot);
    {
        BZXFileOpenHelper helper(filePath, true);
        if (!helper.openOrRestore())
            return refuseOpen(helper.errorString(), OpenProblem::describe(helper, QFileInfo(path).fileName()));
        if (!m_connections->open(path)) {
            const QString error = targetNotOpenedError(m_connections->lastError());
            return refuseOpen(error, error);
        }
    }
    // The lock on the file itself goes with the new file, not the one it replaced.
    lock->relockFile();
    m_projectLock = std::move(lock);
    QSqlDatabase db = m_connections->connection();
    if (!applyPassword(password, false, db))
        return failOpen(QString());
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
    markOpenLock(path, db);

    resetAndWait(waitAfterOpeningMs);
    startProjectTask(&BZXFile::finishOpen);
    return true;
}

bool BZXFile::openExisting(const QUrl &filePath, const QString &password)
{
    const QString path = filePath.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    // Everything that can refuse the file is decided before anything is written: a refused
    // file stays byte for byte as it was, its modification time included.
    BZXFileOpenHelper probe(filePath, false);
    if (!probe.inspectProject()) {
        const QString error =
                probe.errorCode() == BZXFileOpenHelper::NoFileKind ? probe.errorText() : probe.errorString();
        return refuseOpen(error, OpenProblem::describe(probe, name));
    }
    const ProjectPassword::Check passwordCheck = ProjectPassword::check(password, probe.database());
    if (passwordCheck == ProjectPassword::Check::Missing)
        return refuseOpen(tr("Project is encrypted but no password provided!"), OpenProblem::passwordMissing(name));
    if (passwordCheck == ProjectPassword::Check::Wrong)
        return refuseOpen(tr("Invalid password supplied!"), OpenProblem::passwordWrong());

    // One writer at a time: the operating-system lock tells a program still running from
    // one that crashed, which the lock row in the file cannot.
    auto lock = std::make_unique<ProjectLock>(path);
    ProjectAccess::ReadOnlyReason readOnly = ProjectAccess::permissionReason(path);
    if (readOnly == ProjectAccess::ReadOnlyReason::None) {
        ProjectLock::Result taken = lock->tryTake();
        if (taken == ProjectLock::Result::Unverified) {
            // Nothing tells whether its holder still runs: the user decides, and may take it over.
            if (!awaitOpenConfirmation(QStringLiteral("lockUnverified"), *lock))
                return refuseOpen(QString(), QString());
            // Read-only, not taken over: nothing shows that another program has it open.
            taken = m_openTakenOver ? lock->takeOver() : ProjectLock::Result::Unverified;
        } else if (taken == ProjectLock::Result::HeldElsewhere) {
            if (!awaitOpenConfirmation(QStringLiteral("openElsewhere"), *lock))
                return refuseOpen(QString(), QString());
        }
        switch (taken) {
        case ProjectLock::Result::Taken:
            readOnly = ProjectAccess::readOnlyReason(path);
            break;
        case ProjectLock::Result::HeldElsewhere:
            readOnly = ProjectAccess::ReadOnlyReason::OpenElsewhere;
            break;
        case ProjectLock::Result::Unverified:
            readOnly = ProjectAccess::ReadOnlyReason::LockUnverified;
            break;
        case ProjectLock::Result::Unavailable:
            readOnly = ProjectAccess::ReadOnlyReason::FolderReadOnly;
            break;
        }
    }
    if (readOnly != ProjectAccess::ReadOnlyReason::None) {
        lock.reset();
        const QString reason = ProjectAccess::describe(readOnly);
        // An older format or password scheme is brought up to date by writing the file.
        if (probe.version() != ProjectSchema::currentVersion || passwordCheck == ProjectPassword::Check::OpensLegacy) {
            const QString error = OpenProblem::needsWriting(name, reason);
            return refuseOpen(error, error);
        }
        probe.database().close();
        return openReadOnly(path, password, reason);
    }

    // The lock row says open. Where the lock file of a program of this computer that is
    // gone stood, that program crashed: nothing to ask. Where no lock file stood, a program
    // that keeps only the row (or one that reached the file by another name before) may
    // have it open, which the lock file cannot show: the user is asked, as a taken-over
    // lock was already.
    const bool notClosedProperly = OpenLock::isHeldInFile(path) && !m_openTakenOver;
    if (notClosedProperly && !lock->tookStaleLock()
        && !awaitOpenConfirmation(QStringLiteral("lockRow"), *lock))
        return refuseOpen(QString(), QString());
    const bool crashed = notClosedProperly && lock->tookStaleLock();
    probe.database().close();
    {
        BZXFileOpenHelper helper(filePath, false);
        if (!helper.openOrRestore())
            return refuseOpen(helper.errorString(), OpenProblem::describe(helper, name));
        if (!m_connections->open(path)) {
            const QString error = targetNotOpenedError(m_connections->lastError());
            return refuseOpen(error, error);
        }
    }
    // An upgrade put a new file in place of the old one.
    lock->relockFile();
    m_projectLock = std::move(lock);
    QSqlDatabase db = m_connections->connection();
    if (!applyPassword(password, true, db))
        return failOpen(QString());
    const QVariant kind = getPreference(ProjectSchema::singleQuestionKey(), -1, db);
    if (kind.toInt() == -1)
        return failOpen(tr("Failed to read file type (free flow/multiple question)."));
    m_singleQuestionMode = kind.toBool();
    emit singleQuestionModeChanged();
    markOpenLock(path, db);
    if (crashed)
        setOpenNote(tr("%1 was not closed properly the last time it was open; nothing needs to be done.").arg(name));

    // Before the wait below, in which the user may already edit: an id drawn then must
    // come after the project's own. Counters that could not be read would hand out ids the
    // file holds, so the project is not opened for editing without them.
    if (!IdManager::instance().reload(true, db))
        return failOpen(idsNotReadError());
    resetAndWait(waitAfterOpeningMs);
    startProjectTask(&BZXFile::finishOpen);
    return true;
}

bool BZXFile::openReadOnly(const QString &path, const QString &password, const QString &reason)
{
    // Shown to every other program before the file is read: none replaces it meanwhile.
    m_readingMark = std::make_unique<ReadingMark>(path);
    if (!m_connections->open(path, true)) {
        const QString error = targetNotOpenedError(m_connections->lastError());
        return refuseOpen(error, error);
    }
    QSqlDatabase db = m_connections->connection();
    // The password was checked already; this only sets the key.
    if (!applyPassword(password, true, db))
        return failOpen(QString());
    m_singleQuestionMode = getPreference(ProjectSchema::singleQuestionKey(), -1, db).toBool();
    emit singleQuestionModeChanged();
    setReadOnly(true, reason);
    qDebug().noquote() << "opened read-only:" << path << reason;
    IdManager::instance().reload(true, db);
    resetAndWait(waitAfterOpeningMs);
    startProjectTask(&BZXFile::finishOpen);
    return true;
}

bool BZXFile::refuseOpen(const QString &error, const QString &message)
{
    closeProject(false);
    m_lastOpenError = error;
    m_lastOpenMessage = message;
    resetAndWait(waitAfterOpeningMs);
    return false;
}

bool BZXFile::failOpen(const QString &error)
{
    closeProject(false);
    if (!error.isNull())
        m_lastOpenError = error;
    m_lastOpenMessage = m_lastOpenError;
    resetAndWait(waitAfterOpeningMs);
    return false;
}

// The row is kept for the programs and files that read it; which program writes is
// decided by the operating-system lock this process holds by now.
bool BZXFile::markOpenLock(const QString &path, QSqlDatabase db)
{
    if (!savePreference(OpenLock::key(), true, db))
        return false;
    m_holdsOpenLock = true;
    m_openLockPath = path;
    return true;
}

void BZXFile::setReadOnly(bool readOnly, const QString &reason)
{
    if (m_readOnly == readOnly && m_readOnlyReason == reason)
        return;
    m_readOnly = readOnly;
    m_readOnlyReason = reason;
    emit readOnlyChanged();
}

void BZXFile::setOpenNote(const QString &note)
{
    if (m_openNote == note)
        return;
    m_openNote = note;
    emit openNoteChanged();
}

QVariantMap BZXFile::inspectProject(const QString &path, const QString &password) const
{
    const QString name = QFileInfo(path).fileName();
    QVariantMap result{{QStringLiteral("canOpen"), false},
                       {QStringLiteral("needsPassword"), false},
                       {QStringLiteral("wrongPassword"), false},
                       {QStringLiteral("message"), QString()}};
    BZXFileOpenHelper probe(QUrl::fromLocalFile(path), false);
    if (!probe.inspectProject()) {
        result.insert(QStringLiteral("message"), OpenProblem::describe(probe, name));
        return result;
    }
    switch (ProjectPassword::check(password, probe.database())) {
    case ProjectPassword::Check::Opens:
    case ProjectPassword::Check::OpensLegacy:
        result.insert(QStringLiteral("canOpen"), true);
        break;
    case ProjectPassword::Check::Missing:
        result.insert(QStringLiteral("needsPassword"), true);
        result.insert(QStringLiteral("message"), OpenProblem::passwordMissing(name));
        break;
    case ProjectPassword::Check::Wrong:
        // A password typed for a project that has none is wrong too.
        result.insert(QStringLiteral("needsPassword"), !password.isEmpty());
        result.insert(QStringLiteral("wrongPassword"), true);
        result.insert(QStringLiteral("message"), OpenProblem::passwordWrong());
        break;
    }
    return result;
}

bool BZXFile::awaitOpenConfirmation(const QString &question, const ProjectLock &lock)
{
    m_openConfirmed = false;
    m_openTakenOver = false;
    m_openLockQuestion = question;
    m_openLockFile = QDir::toNativeSeparators(lock.path());
    m_openLockHolder = question == QLatin1String("lockRow") ? QString() : lock.holder();
    m_confirmationLoop = new QEventLoop(this);
    m_awaitingOpenConfirmation = true;
    emit awaitingOpenConfirmationChanged();
    m_confirmationLoop->exec();
    m_confirmationLoop->deleteLater();
    m_confirmationLoop = nullptr;
    m_awaitingOpenConfirmation = false;
    m_openLockQuestion.clear();
    m_openLockFile.clear();
    m_openLockHolder.clear();
    emit awaitingOpenConfirmationChanged();
    return m_openConfirmed || m_openTakenOver;
}

void BZXFile::confirmOpenAlreadyOpenedFile(bool shouldOpen)
{
    if (!m_confirmationLoop)
        return;
    m_openConfirmed = shouldOpen;
    m_confirmationLoop->quit();
}

void BZXFile::takeOverOpenLock()
{
    if (!m_confirmationLoop || m_openLockQuestion != QLatin1String("lockUnverified"))
        return;
    m_openTakenOver = true;
    m_confirmationLoop->quit();
}

QString BZXFile::getLastOpenError() const
{
    return m_lastOpenError;
}

QString BZXFile::getLastOpenMessage() const
{
    return m_lastOpenMessage;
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
    m_preferenceWrites->writeWaiting();
    if (m_holdsOpenLock) {
        m_holdsOpenLock = false;
        if (isOpened())
            savePreference(OpenLock::key(), false, m_connections->connection());
        else
            OpenLock::releaseInFile(m_openLockPath);
        m_openLockPath.clear();
    }
    m_connections->close();
    // Given up only once this process can no longer write the project, or show it.
    m_projectLock.reset();
    m_readingMark.reset();
    setReadOnly(false, QString());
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
    m_lastWriteError.clear();
    if (m_awaitingOpenConfirmation) {
        qWarning("Save as refused: an open is waiting for the open-lock answer");
        m_lastWriteError = tr("A project is being opened; save it as another file once it is open.");
        return false;
    }
    if (!isOpened()) {
        m_lastWriteError = tr("No project is open.");
        return false;
    }
    // The copy holds every edit asked for before it.
    finishEdits();
    if (!isOpened()) {
        m_lastWriteError = tr("No project is open.");
        return false;
    }
    if (!outputFile.toLower().endsWith(QLatin1String(".bzx")))
        outputFile += QStringLiteral(".bzx");
    const QString current = m_connections->path();
    if (sameFile(outputFile, current)) {
        qDebug() << "Attempted to overwrite itself! Aborting 'save as' op.";
        m_lastWriteError = tr("%1 is the open project itself: choose another name.").arg(QFileInfo(current).fileName());
        return false;
    }
    const QString target = QFileInfo(outputFile).absoluteFilePath();
    // Taken before the copy and kept as the copy's lock: no other program can open the
    // new file before this one holds it. A file another program has open is named as
    // such, before the refusal of any file that stands there.
    auto targetLock = std::make_unique<ProjectLock>(target);
    const QString held = WriteTarget::take(*targetLock);
    if (!held.isEmpty()) {
        m_lastWriteError = held;
        m_lastOpenError = held;
        return false;
    }
    const QFileInfo standing(target);
    if (standing.exists() || standing.isSymLink()) {
        m_lastWriteError = tr("A file named \"%1\" already exists, and saving as never replaces a file. Choose "
                              "another name.")
                                   .arg(standing.fileName());
        m_lastOpenError = m_lastWriteError;
        return false;
    }

    // Made empty now, and this program's from here on: the system's reason for a file that
    // cannot be made there comes before SQLite words it, and a failed copy removes only
    // this file.
    const QString cannot = WriteTarget::createEmpty(target);
    if (!cannot.isEmpty()) {
        m_lastWriteError = cannot;
        m_lastOpenError = cannot;
        return false;
    }

    // Copied through this window's own connection (into the empty file, which SQLite
    // allows), in one read transaction: the copy is the project this window shows, whatever stands at its path by now (a window that
    // only reads the file may be showing one that was replaced since), and no change is
    // half-way through it.
    QString why;
    {
        QSqlQuery vacuum(m_connections->connection());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(target);
        if (!vacuum.exec())
            why = vacuum.lastError().text();
    }
    if (!why.isEmpty()) {
        qDebug() << "Failed to copy opened BZX file to save as" << target << why;
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        m_lastOpenError = tr("Failed to save the project as \"%1\": %2").arg(QDir::toNativeSeparators(target), why);
        m_lastWriteError = m_lastOpenError;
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
            m_lastWriteError = tr("The copy \"%1\" was made but cannot be opened: %2")
                                       .arg(QDir::toNativeSeparators(target), error);
            resetAndWait(waitAfterOpeningMs);
            return false;
        }
    }
    // The copy is this process's own new file: it writes it, whatever the original allowed.
    targetLock->relockFile();
    m_projectLock = std::move(targetLock);
    markOpenLock(target, m_connections->connection());
    if (!IdManager::instance().reload(true, m_connections->connection())) {
        failOpen(idsNotReadError());
        m_lastWriteError = m_lastOpenError;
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
