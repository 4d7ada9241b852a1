#include "sourceimporter.h"

#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "desktopservices.h"
#include "docxtextextractor.h"
#include "fileimportlog.h"
#include "importsourcecommand.h"
#include "importsourcesbatchcommand.h"
#include "pdfconversions.h"
#include "programexit.h"
#include "questionanswer.h"
#include "questionparser.h"
#include "rtfreader.h"
#include "rtftohtml.h"
#include "undomanager.h"
#include "undosteptransaction.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QtDebug>

#include <exception>
#include <functional>
#include <memory>
#include <new>

using VelkaroImport::lcFileImport;

SourceImporter::SourceImporter(UndoManager *undoManager, BZXFile *file, QObject *parent)
    : QObject(parent)
    , m_undoManager(undoManager)
    , m_file(file)
{
}

namespace {

QHash<QString, SourceImporter::TextReader> &replacedReaders()
{
    static QHash<QString, SourceImporter::TextReader> readers;
    return readers;
}

// What an exception says, as far as it fits into a message.
QString shortText(const char *what)
{
    const QString text = QString::fromLocal8Bit(what ? what : "").simplified();
    return text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
}

// Runs a step of reading a file. A reader fed a hostile file may fail in any way, running
// out of memory among them: what it throws becomes the reason the file is refused, after its
// name; empty when it threw nothing.
QString failureOf(const std::function<void()> &read)
{
    try {
        read();
        return QString();
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("SourceImporter", "could not be read: reading it needed more memory than there is");
    } catch (const std::exception &e) {
        return QCoreApplication::translate("SourceImporter", "could not be read: its reader failed (%1)").arg(shortText(e.what()));
    } catch (...) {
        return QCoreApplication::translate("SourceImporter", "could not be read: its reader failed");
    }
}

} // namespace

void SourceImporter::replaceReader(const QString &suffix, const TextReader &reader)
{
    if (reader)
        replacedReaders().insert(suffix, reader);
    else
        replacedReaders().remove(suffix);
}

QString SourceImporter::extractText(const QString &path, bool *readable, bool *tooLong)
{
    const Extraction extraction = extract(path);
    if (readable)
        *readable = extraction.readable && extraction.failure.isEmpty();
    if (tooLong)
        *tooLong = extraction.tooLong;
    return extraction.text;
}

SourceImporter::Extraction SourceImporter::extract(const QString &path, PdfConversions *pdfs)
{
    Extraction extraction;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    const QString failure = failureOf([&] {
        const TextReader replaced = replacedReaders().value(suffix);
        if (replaced) {
            extraction.text = replaced(info.absoluteFilePath());
        } else if (suffix == QLatin1String("rtf")) {
            extraction.text = rtfToHtml(info.absoluteFilePath());
        } else if (suffix == QLatin1String("docx")) {
            DOCXTextExtractor extractor(info.absoluteFilePath());
            extraction.text = extractor.extract();
            // A package whose document is not XML is damaged, not merely empty.
            extraction.tooLong = extractor.textTooLong();
            extraction.readable = extractor.refusalReason().isEmpty() || extraction.tooLong;
        } else if (suffix == QLatin1String("pdf")) {
            PdfConversions own;
            const PdfConversions::Result result =
                    (pdfs ? pdfs : &own)->convert(info.canonicalFilePath(), info.absoluteFilePath());
            extraction.text = result.text;
            extraction.failure = result.refusal;
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                extraction.readable = false;
            } else if (file.size() > maximumTextFileSize) {
                qCDebug(lcFileImport) << "File too large to import:" << path << file.size() << "bytes";
            } else {
                extraction.text = QString::fromUtf8(file.readAll());
            }
        }
    });
    if (!failure.isEmpty()) {
        extraction = Extraction();
        extraction.failure = failure;
    }
    if (!extraction.failure.isEmpty())
        qCWarning(lcFileImport).noquote() << "Not imported:" << path << extraction.failure;
    return extraction;
}

QString SourceImporter::sourceTitle(const QUrl &file)
{
    return QFileInfo(file.toLocalFile()).completeBaseName();
}

QString SourceImporter::fileProblem(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return tr("cannot be read");
    if (file.size() == 0)
        return tr("is empty");
    // What each kind of document starts with; a file named so that starts otherwise is not one.
    const QString suffix = info.suffix().toLower();
    const QByteArray start = file.read(RtfReader::Reader::startLength);
    if (suffix == QLatin1String("docx") && !start.startsWith("PK\x03\x04"))
        return tr("is not a Word document");
    if (suffix == QLatin1String("rtf") && !RtfReader::Reader::startsAsRtf(start))
        return tr("is not an RTF document");
    if (suffix == QLatin1String("pdf") && !start.startsWith("%PDF"))
        return tr("is not a PDF document");
    return QString();
}

QVariantList SourceImporter::importQuestions(const QUrl &file, const QString &questionMarker,
                                             const QString &answerMarker)
{
    QString problem;
    bool readerFailed = false;
    const QVariantList pairs = importFile(file, questionMarker, answerMarker, nullptr, &problem, &readerFailed);
    const QFileInfo info(file.toLocalFile());
    if (readerFailed) {
        // The preview can only say that it found no text; the reason is the user's to know.
        DesktopServices::instance()->message(QMessageBox::Warning, tr("Source Not Imported"),
                                             tr("%1 %2. It was not imported.").arg(info.fileName(), problem));
        return {};
    }
    if (pairs.isEmpty() && (isTooLargeTextFile(info) || problem == tooLongProblem()))
        return acceptedPairs({}, info.fileName(), true);
    return acceptedPairs(pairs, info.fileName());
}

QVariantList SourceImporter::importFile(const QUrl &file, const QString &questionMarker,
                                        const QString &answerMarker, PdfConversions *pdfs, QString *problem,
                                        bool *readerFailed)
{
    *readerFailed = false;
    // The split of a very long text may run out of memory as a reader may.
    QVariantList pairs;
    const QString failure =
            failureOf([&] { pairs = readAndSplit(file, questionMarker, answerMarker, pdfs, problem, readerFailed); });
    if (failure.isEmpty())
        return pairs;
    qCWarning(lcFileImport).noquote() << "Not imported:" << file.toString() << failure;
    *problem = failure;
    *readerFailed = true;
    return {};
}

QVariantList SourceImporter::readAndSplit(const QUrl &file, const QString &questionMarker,
                                          const QString &answerMarker, PdfConversions *pdfs, QString *problem,
                                          bool *readerFailed)
{
    const bool singleQuestion = m_file && m_file->singleQuestionMode();
    if (!singleQuestion && (questionMarker.isEmpty() || answerMarker.isEmpty())) {
        qCDebug(lcFileImport) << "Answer and/or question marker is empty!";
        *problem = tr("has no question and answer markers to be split by");
        return {};
    }
    const QString path = file.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        qCDebug(lcFileImport) << "Cannot open file in read-only mode" << file;
        *problem = tr("cannot be read");
        return {};
    }
    *problem = fileProblem(path);
    if (!problem->isEmpty()) {
        qCDebug(lcFileImport) << "Not imported:" << file << *problem;
        return {};
    }
    const Extraction extraction = extract(path, pdfs);
    if (!extraction.failure.isEmpty()) {
        *problem = extraction.failure;
        *readerFailed = true;
        return {};
    }
    if (extraction.tooLong) {
        *problem = tooLongProblem();
        return {};
    }
    const QString &text = extraction.text;
    if (!extraction.readable) {
        qCDebug(lcFileImport) << "Cannot read" << file;
        *problem = info.suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0
                ? tr("is a damaged Word document")
                : tr("cannot be read");
        // The import dialog's empty preview would not say why.
        *readerFailed = true;
        return {};
    }
    // A file with nothing but blanks in it would make a source without text; a Word or RTF
    // document's markup is there even when the document shows nothing.
    const QuestionParser::TextKind kind = textKind(path);
    const bool blank = (kind == QuestionParser::TextKind::StoredMarkup ? AnswerMarkup::contentText(text) : text)
                               .trimmed()
                               .isEmpty();
    const QVariantList pairs = blank ? QVariantList() : parseQuestions(text, questionMarker, answerMarker, kind);
    if (!pairs.isEmpty())
        return pairs;
    if (isTooLargeTextFile(info))
        *problem = tooLongProblem();
    else if (blank)
        *problem = tr("holds no text that could be read");
    else
        *problem = tr("holds no questions and answers with the given markers");
    return pairs;
}

QString SourceImporter::tooLongProblem()
{
    return tr("is too long: %1").arg(tooLongReason({}, true));
}

bool SourceImporter::isTooLargeTextFile(const QFileInfo &info)
{
    // Every character takes at least a byte, so a larger text file holds too long a text.
    const QString suffix = info.suffix().toLower();
    return info.size() > maximumTextFileSize && suffix != QLatin1String("rtf") && suffix != QLatin1String("docx")
            && suffix != QLatin1String("pdf");
}

QString SourceImporter::tooLongReason(const QVariantList &pairs, bool fileTooLarge)
{
    const QLocale locale;
    if (fileTooLarge) {
        return tr("its text has more than the %1 characters a source's text can have")
                .arg(locale.toString(QuestionAnswer::maximumShownLength));
    }
    for (const QVariant &pair : pairs) {
        const QString answer = pair.toMap().value(QStringLiteral("answer")).toString();
        // The markup is never shorter than its shown text.
        if (answer.length() <= QuestionAnswer::maximumShownLength)
            continue;
        const int shown = AnswerMarkupLoader::shownText(answer).length();
        if (shown <= QuestionAnswer::maximumShownLength)
            continue;
        return tr("its text has %1 characters, more than the %2 characters a source's text can have")
                .arg(locale.toString(shown), locale.toString(QuestionAnswer::maximumShownLength));
    }
    return QString();
}

QString SourceImporter::refusalOf(const QVariantList &pairs, const QString &origin, bool fileTooLarge)
{
    const QString reason = tooLongReason(pairs, fileTooLarge);
    return reason.isEmpty() ? QString() : tr("%1 was not imported: %2.").arg(origin, reason);
}

QVariantList SourceImporter::acceptedPairs(const QVariantList &pairs, const QString &origin, bool fileTooLarge)
{
    const QString refusal = refusalOf(pairs, origin, fileTooLarge);
    if (refusal.isEmpty())
        return pairs;
    qCDebug(lcFileImport) << refusal;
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
                                            const QString &answerMarker, QuestionParser::TextKind kind) const
{
    return QuestionParser::parse(text, questionMarker, answerMarker, m_file && m_file->singleQuestionMode(), kind);
}

QuestionParser::TextKind SourceImporter::textKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("rtf") || suffix == QLatin1String("docx") ? QuestionParser::TextKind::StoredMarkup
                                                                             : QuestionParser::TextKind::PlainText;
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
    if (!m_undoManager)
        return 0;
    // Files dropped while an edit runs (its wait delivers input) would be written beside it
    // and could not join the undo stack after it: the running and queued edits end first,
    // and the batch becomes the step after theirs.
    m_undoManager->finishEdits();
    if (m_undoManager->isBusy()) {
        // Asked from inside an edit that runs on this thread: it cannot be waited for here.
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "refused: another edit is in progress";
        if (showInfo)
            DesktopServices::instance()->message(
                    QMessageBox::Warning, tr("Information"),
                    tr("No source was imported: another change was still being saved. Please import them again."));
        return 0;
    }
    DesktopServices *desktop = DesktopServices::instance();
    desktop->beginProgress(tr("Batch Import Sources"), tr("Importing sources..."), files.size());

    // Each import runs as soon as it is built, so the next one sees the questions it added;
    // the transaction makes the whole batch one step that is kept or dropped as a whole.
    int count = 0;
    // Each file left out, with the reason, for the closing message.
    QStringList leftOut;
    auto batch = std::make_unique<ImportSourcesBatchCommand>(m_file);
    PdfConversions pdfs;
    pdfs.setCancelCheck([desktop] { return desktop->progressCanceled(); });
    {
        UndoStepTransaction transaction;
        for (int i = 0; transaction.isOpen() && i < files.size(); ++i) {
            desktop->setProgress(i + 1);
            QCoreApplication::processEvents();
            // The files read so far are kept, as after a cancel, when the program is ending.
            if (desktop->progressCanceled() || ProgramExit::isRequested())
                break;
            QString problem;
            bool readerFailed = false;
            const QVariantList pairs =
                    importFile(files.at(i), questionMarker, answerMarker, &pdfs, &problem, &readerFailed);
            QCoreApplication::processEvents();
            const QString name = QFileInfo(files.at(i).toLocalFile()).fileName();
            if (pairs.isEmpty()) {
                leftOut << tr("%1 %2.").arg(name, problem);
                continue;
            }
            const QString tooLong = tooLongReason(pairs);
            if (!tooLong.isEmpty()) {
                leftOut << tr("%1 is too long: %2.").arg(name, tooLong);
                continue;
            }
            if (batch->applyAndAdd(new ImportSourceCommand(sourceTitle(files.at(i)), pairs, m_file, nullptr)))
                ++count;
            else
                leftOut << tr("%1 could not be added to the project.").arg(name);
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


    desktop->setProgress(files.size());
    desktop->endProgress();
    if (showInfo) {
        QString text = tr("%1 Source(s) have successfully been imported.").arg(count);
        if (!leftOut.isEmpty())
            text += QStringLiteral("\n\n") + tr("Not imported:") + QStringLiteral("\n") + leftOut.join(QLatin1Char('\n'));
        desktop->message(leftOut.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, tr("Information"), text);
    }
    return count;
}
