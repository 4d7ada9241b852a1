#pragma once

#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "source.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"

#include <QObject>

// Hands QML new blank records, which it cannot construct itself, with the fields every
// new record of the kind needs already set; QML fills in the rest. Ids are drawn from the
// project's counters, so a drawn id is used up even if the record is never saved.
class ModelInstantiator : public QObject
{
    Q_OBJECT

public:
    explicit ModelInstantiator(QObject *parent = nullptr);

    Q_INVOKABLE Zelbi zelbi(bool assignNewId) const;
    Q_INVOKABLE Question question(bool assignNewId) const;
    Q_INVOKABLE Highlight highlight() const;
    Q_INVOKABLE Memo memo() const;
    Q_INVOKABLE Source source() const;
    Q_INVOKABLE SourceMetadataValue sourceMetadataValue() const;
};
