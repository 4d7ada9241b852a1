#include "recordnames.h"

QString RecordNames::trimmed(const QString &name)
{
    return name.trimmed();
}

QVariant RecordNames::trimmedValue(const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

SourceMetadataKey RecordNames::withTrimmedName(SourceMetadataKey key)
{
    key.setKey(trimmed(key.key()));
    return key;
}

SourceMetadataValue RecordNames::withTrimmedName(SourceMetadataValue value)
{
    value.setValue(trimmedValue(value.value()));
    return value;
}

Group RecordNames::withTrimmedName(Group group)
{
    group.setTitle(trimmed(group.title()));
    return group;
}

Question RecordNames::withTrimmedName(Question question)
{
    question.setQuestion(trimmed(question.question()));
    return question;
}
