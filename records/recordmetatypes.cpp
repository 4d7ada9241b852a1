/*
 * Registers each record type with Qt's meta-type system under its own name, most of them together
 * with their lists, in one function whose body runs once per process.
 */
#include "recordmetatypes.h"

#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "intkeystringvaluepair.h"
#include "preference.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QMetaType>

void registerRecordMetaTypes()
{
    // A function-local static initialised by a lambda: the language guarantees the initialiser
    // runs once even when several threads call at the same time, and every later call just finds
    // the flag already set and returns.
    static const bool registered = [] {
        // Each registration gives the name explicitly, so lookups by type name, such as a queued
        // connection naming the type, find it; IntKeyStringValuePair is the one type registered
        // without its list.
        qRegisterMetaType<QList<Zelbi>>("QList<Zelbi>");
        qRegisterMetaType<Zelbi>("Zelbi");
        qRegisterMetaType<QList<Highlight>>("QList<Highlight>");
        qRegisterMetaType<Highlight>("Highlight");
        qRegisterMetaType<QList<Memo>>("QList<Memo>");
        qRegisterMetaType<Memo>("Memo");
        qRegisterMetaType<QList<Source>>("QList<Source>");
        qRegisterMetaType<Source>("Source");
        qRegisterMetaType<QList<Question>>("QList<Question>");
        qRegisterMetaType<Question>("Question");
        qRegisterMetaType<QList<QuestionAnswer>>("QList<QuestionAnswer>");
        qRegisterMetaType<QuestionAnswer>("QuestionAnswer");
        qRegisterMetaType<IntKeyStringValuePair>("IntKeyStringValuePair");
        qRegisterMetaType<QList<SourceMetadata>>("QList<SourceMetadata>");
        qRegisterMetaType<SourceMetadata>("SourceMetadata");
        qRegisterMetaType<QList<SourceMetadataKey>>("QList<SourceMetadataKey>");
        qRegisterMetaType<SourceMetadataKey>("SourceMetadataKey");
        qRegisterMetaType<QList<SourceMetadataValue>>("QList<SourceMetadataValue>");
        qRegisterMetaType<SourceMetadataValue>("SourceMetadataValue");
        qRegisterMetaType<QList<Group>>("QList<Group>");
        qRegisterMetaType<Group>("Group");
        qRegisterMetaType<QList<ZelbiGroup>>("QList<ZelbiGroup>");
        qRegisterMetaType<ZelbiGroup>("ZelbiGroup");
        qRegisterMetaType<QList<Preference>>("QList<Preference>");
        qRegisterMetaType<Preference>("Preference");
        qRegisterMetaType<QList<ZelbiShortcutKey>>("QList<ZelbiShortcutKey>");
        qRegisterMetaType<ZelbiShortcutKey>("ZelbiShortcutKey");
        // The value only exists to give the static something to initialise; nothing reads it.
        return true;
    }();
    // Keeps the compiler from warning about an unused variable.
    Q_UNUSED(registered)
}
