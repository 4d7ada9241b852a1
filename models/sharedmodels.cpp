/*
 * Builds each shared list model for the store. Every model except the one from createZelbiModel
 * gets the store as its Qt parent. The value model, the question model and the group-link model
 * are also kept here. That lets the later calls hand each one to the model that depends on it. The
 * asserts check that call order, but only in debug builds.
 */
#include "sharedmodels.h"

#include "bzxfile.h"
#include "groupmodel.h"
#include "questionanswermainmodel.h"
#include "questionmodel.h"
#include "sourcemetadatakeymodel.h"
#include "sourcemetadatamodel.h"
#include "sourcemetadatavaluemodel.h"
#include "sourcemodel.h"
#include "zelbigroupmodel.h"
#include "zelbimodel.h"
#include "zelbishortcutkeymodel.h"

SourceMetadataKeyModelAccess *SharedModels::createSourceMetadataKeyModel(BZXFile *store)
{
    return new SourceMetadataKeyModel(store);
}

SourceMetadataValueModelAccess *SharedModels::createSourceMetadataValueModel(BZXFile *store)
{
    // Kept for createSourceMetadataModel.
    m_values = new SourceMetadataValueModel(store);
    return m_values;
}

SourceMetadataModelAccess *SharedModels::createSourceMetadataModel(BZXFile *store)
{
    // In a release build the assert is gone, and a null value model is passed through.
    Q_ASSERT(m_values);
    return new SourceMetadataModel(m_values, store);
}

ZelbiModelAccess *SharedModels::createZelbiModel()
{
    // Built without a parent, so the caller owns it.
    return new ZelbiModel;
}

QuestionModelAccess *SharedModels::createQuestionModel(BZXFile *store)
{
    // Kept for createQuestionAnswerMainModel.
    m_questions = new QuestionModel(store);
    return m_questions;
}

QuestionAnswerModelAccess *SharedModels::createQuestionAnswerMainModel(BZXFile *store)
{
    Q_ASSERT(m_questions);
    return new QuestionAnswerMainModel(m_questions, store);
}

SourceModelAccess *SharedModels::createSourceModel(BZXFile *store)
{
    return new SourceModel(store);
}

ZelbiGroupModelAccess *SharedModels::createZelbiGroupModel(BZXFile *store)
{
    // Kept for createGroupModel.
    m_links = new ZelbiGroupModel(store);
    return m_links;
}

GroupModelAccess *SharedModels::createGroupModel(BZXFile *store)
{
    Q_ASSERT(m_links);
    return new GroupModel(m_links, store);
}

ZelbiShortcutKeyModelAccess *SharedModels::createZelbiShortcutKeyModel(BZXFile *store)
{
    return new ZelbiShortcutKeyModel(store);
}
