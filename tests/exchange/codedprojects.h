#pragma once

#include "codedtextgenerator.h"
#include "coveredtext.h"

#include <QString>
#include <QStringList>

class ProjectFiles;

// Project files whose codings the tests follow through a merge or an exchange.
namespace CodedProjects {

// A project with one source "Talk", a question per answer ("Q1", "Q2", ...) and its answer
// (stored markup without the body wrapper), and codings, each
// "highlight|zelbi title|start|length" or "memo|note|start|length", optionally followed by
// "|n" for the n-th answer (the first by default); every highlight's zelbi is its own.
bool create(ProjectFiles &files, const QString &name, const QStringList &answers, const QStringList &codings,
            bool singleQuestion = false);

// Every highlight and memo of a project file with the shown text it covers: "highlight "
// with its zelbi's title, "memo " with its note.
CoveredText::Spans covered(const ProjectFiles &files, const QString &name);

// Codings in the form create() takes, named prefix 0, prefix 1, ..., on the n-th answer.
QStringList codings(const QString &kind, const QString &prefix, const QList<CodedTextGenerator::Span> &spans,
                    int answer = 1);

} // namespace CodedProjects
