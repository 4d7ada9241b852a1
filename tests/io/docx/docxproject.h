#pragma once

#include "highlight.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "zelbi.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

class BZXFile;

// What a test project holds; written into a new project file, which is then opened again
// so that the shared models load it as they load any project.
struct DocxProjectContent
{
    QList<Source> sources;
    QList<Question> questions;
    QList<QuestionAnswer> answers;
    QList<Zelbi> zelbis;
    QList<Highlight> highlights;
};

// The store with its shared models and a temporary folder for projects and exports.
class DocxProject
{
public:
    DocxProject();

    BZXFile *store() const { return m_store; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool open(const DocxProjectContent &content);
    bool reopen();
    void close();

    // The stored form of content, as the text view writes it.
    static QString stored(const QString &content);
    static Highlight highlight(int highlightId, int zelbiId, int sourceId, int questionId, int start, int length,
                               const QString &author);

private:
    BZXFile *m_store;
    QTemporaryDir m_dir;
    QString m_projectPath;
    DocxProjectContent m_content;
    int m_projects = 0;
};
