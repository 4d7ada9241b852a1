#pragma once

#include "recordlistaccess.h"

#include "group.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

// The operations the project store uses on each of its ten shared list models, beyond
// the common ones of RecordListAccess.

class ZelbiModelAccess : public RecordListAccess<Zelbi>
{
public:
    virtual void filterByTitle(const QString &text) = 0;
    virtual void setFilterApplied(bool applied) = 0;
    virtual void setZelbiFilterFlag(int zelbiId, bool flag) = 0;
    virtual bool canReparent(int zelbiId, int newParentId) const = 0;
    virtual QList<Zelbi> childrenOf(const Zelbi &parent) const = 0;
    // The zelbi's highlight count from the model's count table, or defaultValue.
    virtual QVariant highlightsCount(int zelbiId, const QVariant &defaultValue) const = 0;
};

class SourceModelAccess : public RecordListAccess<Source>
{
};

class QuestionModelAccess : public RecordListAccess<Question>
{
public:
    virtual QString questionTitle(int questionId) const = 0;
    virtual bool hasQuestionTitle(const QString &title) const = 0;
};

class QuestionAnswerModelAccess : public RecordListAccess<QuestionAnswer>
{
public:
    virtual QuestionAnswer answer(int sourceId, int questionId) const = 0;
    virtual QuestionAnswer answerFragment(int sourceId, int questionId, int from, int to, bool convert) const = 0;
    virtual QList<QuestionAnswer> answersOfSource(int sourceId) const = 0;
    virtual QuestionAnswer itemById(int answerId) const = 0;
};

class SourceMetadataKeyModelAccess : public RecordListAccess<SourceMetadataKey>
{
};

class SourceMetadataValueModelAccess : public RecordListAccess<SourceMetadataValue>
{
public:
    virtual QVariantList valuesForKeyAsVariants(int keyId) const = 0;
};

class SourceMetadataModelAccess : public RecordListAccess<SourceMetadata>
{
public:
    virtual QVariantList valuesForSourceAndKey(int sourceId, int keyId) const = 0;
    virtual QList<SourceMetadata> metadataForSourceAndKey(int keyId, const Source &source) const = 0;
};

class GroupModelAccess : public RecordListAccess<Group>
{
public:
    virtual void setVisible(int groupId, bool visible) = 0;
};

class ZelbiGroupModelAccess : public RecordListAccess<ZelbiGroup>
{
public:
    virtual QList<int> groupIdsOfZelbi(int zelbiId) const = 0;
    virtual QList<ZelbiGroup> linksOfGroup(int groupId) const = 0;
    virtual QList<ZelbiGroup> linksOfZelbi(const Zelbi &zelbi) const = 0;
};

class ZelbiShortcutKeyModelAccess : public RecordListAccess<ZelbiShortcutKey>
{
public:
    virtual ZelbiShortcutKey byKey(const QString &shortcutKey) const = 0;
};
