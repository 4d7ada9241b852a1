#pragma once

#include "group.h"
#include "question.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"

#include <QString>
#include <QVariant>

// The names users give metadata keys and values, groups and questions are stored and
// compared without surrounding white space, so a name made only of blanks is empty and is
// refused wherever an empty one is.
namespace RecordNames {

QString trimmed(const QString &name);
// A text value trimmed; one that trims to nothing becomes the invalid value, which no
// value record accepts. Values of other types are left as they are.
QVariant trimmedValue(const QVariant &value);

SourceMetadataKey withTrimmedName(SourceMetadataKey key);
SourceMetadataValue withTrimmedName(SourceMetadataValue value);
Group withTrimmedName(Group group);
Question withTrimmedName(Question question);

} // namespace RecordNames
