#include "sourceimporter.h"

#include "answermarkuploader.h"
#include "bzxfile.h"
#include "desktopservices.h"
#include "docxtextextractor.h"
#include "fileimportlog.h"
#include "importsourcecommand.h"
#include "importsourcesbatchcommand.h"
#include "pdftextextractor.h"
#include "questionanswer.h"
#include "questionparser.h"
#include "rtftohtml.h"
#include "undomanager.h"
#include "undosteptransaction.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QtDebug>

#include <memory>

using VelkaroImport::lcFileImport;

SourceImporter::SourceImporter(UndoManager *undoManager, BZXFile *file, QObject *parent)
    : QObject(parent)
    , m_undoManager(undoManager)
    , m_file(file)
{
}

QString SourceImporter::extractText(const QString &path, bool *readable)
{
    if (readable)
        *readable = true;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return rtfToHtml(info.absoluteFilePath());
    if (suffix == QLatin1String("docx"))
        return DOCXTextExtractor(info.absoluteFilePath()).extract();
    if (suffix == QLatin1String("pdf"))
        return PDFTextExtractor(info.absoluteFilePath()).extract();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (readable)
            *readable = false;
        return QString();
    }
    if (file.size() > maximumTextFileSize) {
        qCDebug(lcFileImport) << "File too large to import:" << path << file.size() << "bytes";
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString SourceImporter::sourceTitle(const QUrl &file)
{
    return QFileInfo(file.toLocalFile()).completeBaseName();
}

QVariantList SourceImporter::importQuestions(const QUrl &file, const QString &questionMarker,
                                             const QString &answerMarker)
{
    const bool singleQuestion = m_file && m_file->singleQuestionMode();
    if (!singleQuestion && (questionMarker.isEmpty() || answerMarker.isEmpty())) {
        qCDebug(lcFileImport) << "Answer and/or question marker is empty!";
        return {};
    }
    const QFileInfo info(file.toLocalFile());
    if (info.size() > maximumTextFileSize && !QStringList{"rtf", "docx", "pdf"}.contains(info.suffix().toLower())) {
        // Every character takes at least a byte, so such a file holds too long a text.
        qCDebug(lcFileImport) << "File too large to import:" << info.filePath() << info.size() << "bytes";
        return acceptedPairs({QVariantMap{{QStringLiteral("answer"), QString()}}}, info.fileName(), true);
    }
    bool readable = true;
    const QString text = extractText(file.toLocalFile(), &readable);
    if (!readable) {
        qCDebug(lcFileImport) << "Cannot open file in read-only mode" << file;
        return {};
    }
    return acceptedPairs(parseQuestions(text, questionMarker, answerMarker),
                         QFileInfo(file.toLocalFile()).fileName());
}

QString SourceImporter::refusalOf(const QVariantList &pairs, const QString &origin, bool fileTooLarge)
{
    const QLocale locale;
    if (fileTooLarge) {
        return tr("%1 was not imported: its text has more than the %2 characters a source's text can have.")
                .arg(origin, locale.toString(QuestionAnswer::maximumShownLength));
    }
    for (const QVariant &pair : pairs) {
        const QString answer = pair.toMap().value(QStringLiteral("answer")).toString();
        // The markup is never shorter than its shown text.
        if (answer.length() <= QuestionAnswer::maximumShownLength)
            continue;
        const int shown = AnswerMarkupLoader::shownText(answer).length();
        if (shown <= QuestionAnswer::maximumShownLength)
            continue;
        return tr("%1 was not imported: its text has %2 characters, more than the %3 characters a source's "
                  "text can have.")
                .arg(origin, locale.toString(shown), locale.toString(QuestionAnswer::maximumShownLength));
    }
    return QString();
}

QVariantList SourceImporter::acceptedPairs(const QVariantList &pairs, const QString &origin, bool fileTooLarge)
{
    const QString refusal = refusalOf(pairs, origin, fileTooLarge);
    if (refusal.isEmpty())
        return pairs;
    qCDebug(lcFileImport) << refusal;
    if (m_batchRefusals)
        m_batchRefusals->append(refusal);
    else
        DesktopServices::instance()->message(QMessageBox::Warning, tr("Text Too Long"), refusal);
    return {};
}

QVariantList SourceImporter::importQuestionsFromClipboard(const QString &questionMarker,
                                                          const QString &answerMarker)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return acceptedPairs(parseQuestions(clipboard ? clipboard->text(QClipboard::Clipboard) : QString(),
                                        questionMarker, answerMarker),
                         tr("The clipboard's text"));
}

QVariantList SourceImporter::parseQuestions(const QString &text, const QString &questionMarker,
                                            const QString &answerMarker) const
{
    return QuestionParser::parse(text, questionMarker, answerMarker, m_file && m_file->singleQuestionMode());
}

bool SourceImporter::saveImportedQuestions(const QString &sourceTitle, const QVariantList &questions)
{
    if (questions.isEmpty()) {
        qCDebug(lcFileImport) << "Cannot save imported questions. Empty list passed!";
        return false;
    }
    return m_undoManager && m_undoManager->pushCommand(new ImportSourceCommand(sourceTitle, questions, m_file, nullptr));
}

void SourceImporter::batchImportQuestions(bool selectWholeFolder)
{
    DesktopServices *desktop = DesktopServices::instance();
    if (selectWholeFolder) {
        const QString folder = desktop->existingFolder(tr("Import Sources from Folder"), QString());
        if (!folder.isEmpty())
            batchImportQuestions(QUrl::fromLocalFile(folder), QString(), QString(), true);
        return;
    }
    const QStringList files = desktop->openFileNames(tr("Import Multiple Sources"), QString(),
                                                     QStringLiteral("*.txt *.docx *.rtf *.pdf"));
    if (files.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    batchImportQuestions(urls, QString(), QString(), true);
}

int SourceImporter::batchImportQuestions(const QUrl &folder, const QString &questionMarker,
                                         const QString &answerMarker, bool showInfo)
{
    const QDir dir(folder.toLocalFile());
    const QFileInfoList entries = dir.entryInfoList(
            {QStringLiteral("*.txt"), QStringLiteral("*.rtf"), QStringLiteral("*.docx")},
            QDir::Files | QDir::Readable, QDir::Name);
    QList<QUrl> files;
    for (const QFileInfo &entry : entries)
        files.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    return batchImportQuestions(files, questionMarker, answerMarker, showInfo);
}

int SourceImporter::batchImportQuestions(const QList<QUrl> &files, const QString &questionMarker,
                                         const QString &answerMarker, bool showInfo)
{
    // Events are processed during an edit that runs on the undo worker; a batch started
    // from there would write beside it and could not join the undo stack afterwards.
    if (!m_undoManager || m_undoManager->isBusy()) {
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "refused: another edit is in progress";
        return 0;
    }
    DesktopServices *desktop = DesktopServices::instance();
    desktop->beginProgress(tr("Batch Import Sources"), tr("Importing sources..."), files.size());

    // Each import runs as soon as it is built, so the next one sees the questions it added;
    // the transaction makes the whole batch one step that is kept or dropped as a whole.
    int count = 0;
    QStringList refusals;
    m_batchRefusals = &refusals;
    auto batch = std::make_unique<ImportSourcesBatchCommand>(m_file);
    {
        UndoStepTransaction transaction;
        for (int i = 0; transaction.isOpen() && i < files.size(); ++i) {
            desktop->setProgress(i + 1);
            QCoreApplication::processEvents();
            if (desktop->progressCanceled())
                break;
            const QVariantList pairs = importQuestions(files.at(i), questionMarker, answerMarker);
            QCoreApplication::processEvents();
            if (pairs.isEmpty()) {
                qCDebug(lcFileImport) << "Cannot save imported questions. Empty list passed!";
                continue;
            }
            if (batch->applyAndAdd(new ImportSourceCommand(sourceTitle(files.at(i)), pairs, m_file, nullptr)))
                ++count;
            QCoreApplication::processEvents();
        }
        if (count > 0 && !transaction.commit()) {
            qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "a write failed; no source was imported";
            batch->revertApplied();
            transaction.rollback();
            count = 0;
        }
    }
    if (count > 0 && !m_undoManager->pushCommand(batch.release()))
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "the imported sources could not be put on the undo stack";

    m_batchRefusals = nullptr;

    desktop->setProgress(files.size());
    desktop->endProgress();
    if (showInfo) {
        QString text = tr("%1 Source(s) have successfully been imported.").arg(count);
        for (const QString &refusal : qAsConst(refusals))
            text += QStringLiteral("\n\n") + refusal;
        desktop->message(refusals.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, tr("Information"),
                         text);
    }
    return count;
}
