#pragma once

#include "pdfconversions.h"
#include "qdpxarchive.h"
#include "qdpximportrecords.h"
#include "qdpxplaintext.h"
#include "sourceimporter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <array>
#include <functional>
#include <memory>

class QdpxWorkFolder;

class BZXFile;

// Reads a REFI-QDA project archive (".qdpx") into the open project, which must hold no
// sources, zelbis, metadata keys, groups or memos yet. Only "project.qde" and the files it
// names are read from the archive, straight into memory, each only up to a size limit and
// all of them together up to another; a PDF goes to a private temporary folder for its
// converter, which is gone when the import ends. Each PDF is converted once, within the
// limits of one import's conversions (PdfConversions); a source whose PDF gives no text is
// left out with its codings and the reason named in the report. "project.qde" is read in full first;
// references that lead nowhere are dropped and only then is everything written, as one
// transaction: a failure leaves the project as it was. What the project has no place for,
// and why an archive was refused, is told in report(). Runs on the GUI thread.
class QDPXImporter : public QObject
{
public:
    enum class Kind { Codes, Variables, Sources, Notes };

    // The largest project document unpacked: it holds the texts of all sources and notes,
    // each of which may be as large as a text file the program imports.
    static constexpr qint64 maximumDocumentSize = 4 * SourceImporter::maximumTextFileSize;
    // The most the files read from one archive may inflate to together: the project
    // document and as much again for the files it names.
    static constexpr qint64 maximumUnpackedSize = 2 * maximumDocumentSize;
    // Sources left out (for a text the archive lacks, or a PDF without text) that the report
    // names one by one.
    static constexpr int maximumSourcesNamed = 20;

    QDPXImporter(BZXFile *store, const QString &author, int canvasWidth, int canvasHeight, QObject *parent = nullptr);
    ~QDPXImporter() override;

    // True when the whole archive was read and written. A failure of a library (running out
    // of memory among them) comes as its exception, after which the project is as it was.
    bool importFromFile(const QString &path);
    // For the user, after an import: why it was refused, or what of the archive the
    // project does not take; empty when all of it was imported.
    QString report() const { return m_report; }

    // The application helper's import; report gets report(), or what failed in a library.
    // Never throws.
    static bool importQDPX(BZXFile *store, const QString &inputFile, const QString &author, int canvasWidth,
                           int canvasHeight);
    static bool importQDPX(BZXFile *store, const QString &inputFile, const QString &author, int canvasWidth,
                           int canvasHeight, QString *report);

    // The record id of an identifier within its kind: its 1-based place in the order the
    // kind's identifiers were first met. Identifiers with or without braces, in any letter
    // case, are one; texts that are no GUIDs keep their own ids.
    int idForGuid(const QString &guid, Kind kind);

private:
    struct Selection
    {
        int start = 0;  // code points of the delivered text
        int end = 0;
        QString author;
        QDateTime timestamp;
        QList<int> zelbiIds;
        QStringList noteGuids;  // of notes on the selection or on its codings
    };

    // Keeps the reason for the user and logs it; false.
    bool fail(const QString &reason);
    bool refuseNonEmptyProject() const;
    // A refusal for a reason of the archive reader.
    bool failUnpacking(const QString &reason);
    bool readDocument(const QByteArray &document);
    // From the reader's start to the document's end; false on any XML error, a DTD or a
    // refused text.
    bool readProject();
    bool readChildren(const std::function<bool(const QString &)> &handle);
    bool skip();
    // The text of the element the reader stands on; a text larger than a text file the
    // program imports refuses the archive.
    bool readText(QString *text);
    QString attribute(const char *name) const;
    QString userName(const QString &guid) const;
    QDateTime timeAttribute(const char *name) const;
    // Whether id is met for the first time as a definition; a repeated one is logged.
    bool firstDefinition(QSet<int> &defined, int id, const char *what) const;
    // The archive's file an "internal://" path names in its sources folder; empty (and
    // logged) for any other path, a name that leaves the folder, or a file it lacks.
    QString internalFile(const QString &path) const;
    // Notes the files the element the reader stands on names, read or not.
    void noteNamedFiles();
    // Reads over the element the reader stands on, noting the files its elements name.
    bool skipNotingFiles();
    // The source is left out: the archive lacks the text the path names, or, with a
    // pdfRefusal, the PDF it names gave no text for that reason.
    void leaveOutSource(const Source &source, const QString &path, const QString &pdfRefusal = QString());

    bool processUsers();
    bool processCodeBook();
    // The code of the start element the reader stands on, its children still to be read:
    // its id; index gets the place of its record, -1 when it was defined before.
    int startCode(int parentId, int *index);
    bool processVariables();
    bool processCases();
    bool processVariableValue(QList<int> *pairIndexes);
    bool processSources();
    bool processTextSource();
    bool processPdfSource();
    // content (null for sources without one) gets the text of a PlainTextContent, and
    // hasContent whether there was one.
    bool processSourceChildren(int sourceId, QString *content, bool *hasContent, QList<Selection> *selections);
    bool processSelection(Selection *selection);
    bool processNotes();
    bool processSets();
    bool processLinks();
    bool processGraphs();
    // Reads over the section the reader stands on, noting how many of its element (lower
    // case) the project leaves out, with what ("...: %1" in the importer's context).
    bool countLeftOut(const char *element, const char *what);

    // Counts text the import takes in; more than the largest project document in all
    // refuses the archive.
    bool takeText(qint64 size);
    // The text of a file of the archive, counted; read once however many name it.
    bool fileText(const QString &entry, QdpxPlainText *text);
    // The text a PDF file of the archive holds, as its converter gives it; converted once
    // however many name it (the caller counts each use). refusal gets why it gave none; false
    // only when the archive is refused.
    bool pdfText(const QString &entry, QString *text, QString *refusal);
    // Whether the source's text is short enough for the source view to show
    // (QuestionAnswer::maximumShownLength); a longer one refuses the archive.
    bool withinShownLimit(const Source &source, const QdpxPlainText &text);
    // A source from the attributes of the element the reader stands on.
    Source sourceFromAttributes();
    void addSource(const Source &source, const QdpxPlainText &text, const QList<Selection> &selections);
    int projectQuestionId(bool *create) const;

    BZXFile *m_store;
    QString m_author;
    int m_canvasWidth;
    int m_canvasHeight;
    int m_x = 0;
    int m_y = 50;
    QdpxArchive::Reader m_archive {maximumUnpackedSize};
    // Made for the first PDF of an import, gone when the import ends.
    std::unique_ptr<QdpxWorkFolder> m_workFolder;
    QSet<QString> m_namedFiles;  // entries the document names
    QSet<int> m_leftOutSourceIds;
    // Sources left out past those named: for a missing text, for a PDF without text.
    int m_unnamedMissing = 0;
    int m_unnamedPdfs = 0;
    QXmlStreamReader m_reader;
    // Per kind: GUID key -> id. Hashed, as every reference of the document looks one up.
    std::array<QHash<QString, int>, 4> m_guids;
    QHash<QPair<int, QString>, int> m_pairIndexes;  // into m_records.pairs
    QSet<QPair<int, int>> m_metadataLinks;  // those in m_records.metadataLinks
    QSet<int> m_codeIds;
    QSet<int> m_sourceIds;
    QdpxImportRecords m_records;
    // What the archive holds that the project has no place for, counted as it is met.
    struct LeftOutCounts
    {
        int codeNotes = 0;  // references from codes to notes
        int sourceCodings = 0;  // codings of a whole source
        int noteCodings = 0;  // codings inside notes
        int sourceValues = 0;  // VariableValue elements inside sources
        int pdfSelections = 0;  // area selections of PDF sources
        int setMembers = 0;  // MemberSource and MemberNote elements of sets
    };
    LeftOutCounts m_leftOutCounts;
    QString m_report;
    bool m_refused = false;  // a reason is in m_report
    qint64 m_textTaken = 0;
    QHash<QString, QdpxPlainText> m_fileTexts;  // by entry
    // The conversions of this import, by entry.
    std::unique_ptr<PdfConversions> m_pdfs;
};
