#pragma once

#include "sharedmodelfactory.h"

class QuestionModel;
class SourceMetadataValueModel;
class ZelbiGroupModel;

// Builds the project store's ten shared list models. The store calls the operations in
// the order of its own model set-up; the models built later are handed the earlier ones
// they depend on, which must therefore exist by then.
class SharedModels : public SharedModelFactory
{
public:
    SourceMetadataKeyModelAccess *createSourceMetadataKeyModel(BZXFile *store) override;
    SourceMetadataValueModelAccess *createSourceMetadataValueModel(BZXFile *store) override;
    SourceMetadataModelAccess *createSourceMetadataModel(BZXFile *store) override;
    ZelbiModelAccess *createZelbiModel() override;
    QuestionModelAccess *createQuestionModel(BZXFile *store) override;
    QuestionAnswerModelAccess *createQuestionAnswerMainModel(BZXFile *store) override;
    SourceModelAccess *createSourceModel(BZXFile *store) override;
    ZelbiGroupModelAccess *createZelbiGroupModel(BZXFile *store) override;
    GroupModelAccess *createGroupModel(BZXFile *store) override;
    ZelbiShortcutKeyModelAccess *createZelbiShortcutKeyModel(BZXFile *store) override;

private:
    SourceMetadataValueModel *m_values = nullptr;
    QuestionModel *m_questions = nullptr;
    ZelbiGroupModel *m_links = nullptr;
};
