#pragma once

#include "questionparser.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

class BZXFile;
class PdfConversions;
class QFileInfo;
class UndoManager;

// Brings sources into the open project from document files (plain text, RTF, DOCX, PDF) and
// from the clipboard: extracts the text, splits it into question and answer pairs and adds
// one source per text as an undoable import. The application helper forwards to it.
class SourceImporter : public QObject
{
    Q_OBJECT

public:
    // Plain-text files larger than this are not read.
    static constexpr qint64 maximumTextFileSize = 32 * 1024 * 1024;

    SourceImporter(UndoManager *undoManager, BZXFile *file, QObject *parent = nullptr);

    // The pairs of one file; empty (and a line on "fileImport") when there are none.
    QVariantList importQuestions(const QUrl &file, const QString &questionMarker, const QString &answerMarker);
    QVariantList importQuestionsFromClipboard(const QString &questionMarker, const QString &answerMarker);
    // The clipboard's text is plain text; a file's text is what textKind says.
    QVariantList parseQuestions(const QString &text, const QString &questionMarker, const QString &answerMarker,
                                QuestionParser::TextKind kind = QuestionParser::TextKind::PlainText) const;
    // Adds one source of the pairs as one undo step; false for no pairs or a dropped import.
    bool saveImportedQuestions(const QString &sourceTitle, const QVariantList &questions);

    // Asks for a folder or for files and imports them with empty markers (free-flow projects).
    void batchImportQuestions(bool selectWholeFolder);
    // The folder's .txt, .rtf and .docx files, by name.
    int batchImportQuestions(const QUrl &folder, const QString &questionMarker, const QString &answerMarker,
                             bool showInfo = true);
    // Each file as a source, all of them one undo step; returns the number of sources added.
    int batchImportQuestions(const QList<QUrl> &files, const QString &questionMarker,
                             const QString &answerMarker, bool showInfo = true);

    // A file's text as read by its reader.
    struct Extraction
    {
        QString text;
        // False when the file cannot be read or is a damaged Word package.
        bool readable = true;
        // Why the file gave no text when its reader failed (an exception of any kind, also
        // running out of memory) or its PDF conversion did, after its name; else empty.
        QString failure;
        // True when a Word document was refused as its text passed what a source can hold.
        bool tooLong = false;
    };
    // The file's text by its suffix: stored markup for RTF and DOCX, plain text otherwise.
    // A PDF is converted within the limits of pdfs (its own when null). Never throws.
    static Extraction extract(const QString &path, PdfConversions *pdfs = nullptr);
    // extract()'s text; readable turns false when the file cannot be read or is a damaged
    // Word package, tooLong turns true when a Word document's text passed what a source can hold.
    static QString extractText(const QString &path, bool *readable = nullptr, bool *tooLong = nullptr);
    // Reads a file's text; it may throw, the import catches what it throws.
    using TextReader = std::function<QString(const QString &path)>;
    // Replaces the reader of files with that suffix (lower case); an empty function restores
    // the program's own. Lets a test make a reader fail as a hostile file would.
    static void replaceReader(const QString &suffix, const TextReader &reader);
    // What extractText gives for the file: stored markup for RTF and DOCX, plain text otherwise.
    static QuestionParser::TextKind textKind(const QString &path);
    // The source title of a file: its name up to the last ".".
    static QString sourceTitle(const QUrl &file);
    // Why the file cannot be a source, in plain words ("is empty", "is not a Word
    // document"), as far as can be told before its text is read; empty when nothing is known
    // against it.
    static QString fileProblem(const QString &path);

private:
    // Why the pairs cannot become a source, named after where they come from: an answer whose
    // shown text is longer than QuestionAnswer::maximumShownLength, which the source view
    // cannot show, or a file too large to hold a text that short. Empty when they can.
    static QString refusalOf(const QVariantList &pairs, const QString &origin, bool fileTooLarge = false);
    // The pairs of one file; when there are none, problem says why, and readerFailed whether
    // the file's reader or converter failed or found it damaged (rather than its content being
    // unsuitable).
    // Never throws.
    QVariantList importFile(const QUrl &file, const QString &questionMarker, const QString &answerMarker,
                            PdfConversions *pdfs, QString *problem, bool *readerFailed);
    QVariantList readAndSplit(const QUrl &file, const QString &questionMarker, const QString &answerMarker,
                              PdfConversions *pdfs, QString *problem, bool *readerFailed);
    // The pairs, or none with the refusal shown to the user.
    QVariantList acceptedPairs(const QVariantList &pairs, const QString &origin, bool fileTooLarge = false);
    // What refusalOf says after the origin ("its text has ... characters ..."); empty when fine.
    static QString tooLongReason(const QVariantList &pairs, bool fileTooLarge = false);
    // Why a file whose text is longer than a source's can be is not imported.
    static QString tooLongProblem();
    // A plain-text file larger than any text a source can hold.
    static bool isTooLargeTextFile(const QFileInfo &info);

    UndoManager *m_undoManager = nullptr;
    BZXFile *m_file = nullptr;
};
