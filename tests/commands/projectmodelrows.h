#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The store's shared source, question, answer and metadata models, loaded from the open
// project file as opening a project loads them, and their keys for comparing a model with
// the file's rows.
namespace ProjectModelRows {

// Replaces each model's rows with the file's, on the calling (the models') thread.
void load();
// Empties the models, so that no test sees another's rows.
void clear();

QList<int> sourceIds();
QList<int> questionIds();
QList<int> answerIds();
QList<int> keyIds();
QList<int> valueIds();
QList<int> linkIds();

// The first column (the key) of each row of the table, ascending.
QList<int> fileIds(const QString &table);
// Rows of the tables but for their save times, to compare the file before and after.
QList<QList<QVariantList>> fileRows(const QStringList &tables);

// Metadata writes as the program writes them (the record save rule), without signals.
bool storeKey(int keyId, const QString &name, bool multipleChoice);
bool storeValue(int valueId, int keyId, const QString &value);
bool storeLink(int metadataId, int sourceId, int keyId, int valueId);
bool storeSource(int sourceId, const QString &title);
bool storeQuestion(int questionId, const QString &text, int order);
bool storeAnswer(int answerId, int sourceId, int questionId, const QString &text);

} // namespace ProjectModelRows
