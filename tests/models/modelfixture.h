#pragma once

#include "testdatabase.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QStringList>

class Group;
class Question;
class QuestionAnswer;
class Source;
class SourceMetadata;
class SourceMetadataKey;
class SourceMetadataValue;
class Zelbi;
class ZelbiGroup;
class ZelbiShortcutKey;

// A project file with the tables the shared models read, opened as the store's project
// so that records and models on every thread reach it. Closed again on destruction.
class ProjectFixture
{
public:
    ProjectFixture();
    ~ProjectFixture();
    bool isReady() const { return m_ready; }
    TestDatabase &file() { return m_file; }

private:
    TestDatabase m_file;
    bool m_ready = false;
};

// Records built field by field and then copied, as the store hands them on: only a copy
// carries the valid flag that the models check.
Group makeGroup(int groupId, const QString &title);
Question makeQuestion(int questionId, const QString &text, int order);
QuestionAnswer makeAnswer(int answerId, int sourceId, int questionId, const QString &text);
Source makeSource(int sourceId, const QString &title, const QString &author = QString());
SourceMetadataKey makeKey(int keyId, const QString &name);
SourceMetadata makeLink(int metadataId, int sourceId, int keyId, int valueId);
Zelbi makeZelbi(int zelbiId, int parentId, const QString &title);
ZelbiGroup makeZelbiGroup(int id, int groupId, int zelbiId);
ZelbiShortcutKey makeShortcut(const QString &key, int zelbiId);

// Writes the item model's notifications as short texts, e.g. "inserted 3-4",
// "changed 0-2 []", "reset", "initialDataSet".
class SignalLog : public QObject
{
    Q_OBJECT

public:
    explicit SignalLog(QAbstractItemModel *model);
    QStringList entries;
};
