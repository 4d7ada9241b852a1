#pragma once

#include <QString>
#include <QVariantList>

// Splits an imported text into question and answer pairs (maps with "question" and
// "answer") at the markers, found case-sensitively. In a free-flow project the whole text
// is one answer, labelled with its first 100 characters.
namespace QuestionParser {

constexpr int labelLength = 100;

QVariantList parse(const QString &text, const QString &questionMarker, const QString &answerMarker,
                   bool singleQuestion);

} // namespace QuestionParser
