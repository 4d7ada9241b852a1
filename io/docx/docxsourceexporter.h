#pragma once

#include "highlight.h"
#include "questionanswer.h"
#include "source.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class BZXFile;

// Writes sources of the open project as Word documents: each answer becomes one paragraph
// formatted as its stored markup says, each highlight a comment over the highlighted text,
// authored by its zelbi. One exporter serves one call, on the GUI thread; the formatting
// state runs on through a whole document, so a tag left open in one answer still formats
// the text after it, as it would in the stored markup.
class DocxSourceExporter : public QObject
{
    Q_OBJECT

public:
    explicit DocxSourceExporter(BZXFile *store, QObject *parent = nullptr);

    // All sources in the source list's order, each under its title, into one file.
    bool doExportAllSources(const QString &path);
    // One file per source in folder (made with its parents), named by the source's
    // exchange identifier or by its id and title; a source that fails is logged and the
    // others are still written, and the result is then false.
    bool doExportSeparateSources(const QString &folder, bool useGUID, bool includeTitle);
    // One package holding the sources, each optionally under a Heading1 with its title.
    bool doExport(const QString &path, const QList<Source> &sources, bool includeTitle);

    // The runs of text that may hold the formatting tags and line feeds of stored answers.
    QByteArray formatText(const QString &text, bool plainText = false);

    // The file name a source gets without an identifier: id, underscore, the title with
    // every character a file system may refuse made an underscore.
    static QString sourceFileName(int sourceId, const QString &title);

private:
    void resetDocument();
    void writeHeading(const QByteArray &styleId, const QString &text);
    void writeAnswer(const QuestionAnswer &answer);
    void writeComment(const Highlight &highlight);
    void writeRun(const QString &text);
    bool packageDocx(const QString &path);

    BZXFile *m_store;
    QByteArray m_document;
    QByteArray m_comments;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_propertiesChanged = false;
    QByteArray m_runProperties;
    QByteArray m_runOutput;
};
