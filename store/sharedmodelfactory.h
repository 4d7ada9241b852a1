#pragma once

class BZXFile;
class GroupModelAccess;
class QuestionAnswerModelAccess;
class QuestionModelAccess;
class SourceMetadataKeyModelAccess;
class SourceMetadataModelAccess;
class SourceMetadataValueModelAccess;
class SourceModelAccess;
class ZelbiGroupModelAccess;
class ZelbiModelAccess;
class ZelbiShortcutKeyModelAccess;

// Builds the ten shared list models for the project store. The models' library
// implements it; BZXFile::initModels calls it once, in the order the models depend on
// each other. Every model but the zelbi model takes the store as its QObject parent.
class SharedModelFactory
{
public:
    virtual ~SharedModelFactory() = default;

    virtual SourceMetadataKeyModelAccess *createSourceMetadataKeyModel(BZXFile *store) = 0;
    virtual SourceMetadataValueModelAccess *createSourceMetadataValueModel(BZXFile *store) = 0;
    virtual SourceMetadataModelAccess *createSourceMetadataModel(BZXFile *store) = 0;
    // No parent: the store deletes it itself.
    virtual ZelbiModelAccess *createZelbiModel() = 0;
    virtual QuestionModelAccess *createQuestionModel(BZXFile *store) = 0;
    virtual QuestionAnswerModelAccess *createQuestionAnswerMainModel(BZXFile *store) = 0;
    virtual SourceModelAccess *createSourceModel(BZXFile *store) = 0;
    virtual ZelbiGroupModelAccess *createZelbiGroupModel(BZXFile *store) = 0;
    virtual GroupModelAccess *createGroupModel(BZXFile *store) = 0;
    virtual ZelbiShortcutKeyModelAccess *createZelbiShortcutKeyModel(BZXFile *store) = 0;
};
