// The registration steps of start-up: meta types and the QML module "Velkaro".
#include "startup.h"

#include "csvimportmodel.h"
#include "documentchangetracker.h"
#include "fetchmorelistmodel.h"
#include "groupmodel.h"
#include "questionanswerproxymodel.h"
#include "questionmodel.h"
#include "recordmetatypes.h"
#include "sourcehighlighter.h"
#include "sourcemetadatakeymodel.h"
#include "sourcemetadatakeyproxymodel.h"
#include "sourcemetadataproxymodel.h"
#include "sourcemetadatavaluecomboboxproxymodel.h"
#include "sourcemetadatavaluemodel.h"
#include "sourcemetadatavalueproxymodel.h"
#include "sourcemodel.h"
#include "sourceproxymodel.h"
#include "transposedcsvimportmodel.h"
#include "variantlistmodel.h"
#include "velkaroqml.h"
#include "velkarotextedit.h"
#include "velkarowindow.h"
#include "zelbicomboboxmodel.h"
#include "zelbihierarchymodel.h"
#include "zelbioverlapmodel.h"
#include "zelbiproxymodel.h"
#include "zelbishortcutkeyproxymodel.h"

#include <private/qqmlchangeset_p.h>

#include <QMetaType>
#include <QQmlEngine>
#include <QSequentialIterable>
#include <QVector>

Q_DECLARE_METATYPE(QQmlChangeSet)

namespace Startup {

void registerEarlyMetaTypes()
{
    registerRecordMetaTypes();
    qRegisterMetaType<QVector<int>>("QVector<int>");
    // QML and QVariant iterate a QVector<int> through the sequential-iterable interface.
    const int vector = qMetaTypeId<QVector<int>>();
    const int iterable = qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>();
    if (!QMetaType::hasRegisteredConverterFunction(vector, iterable))
        QMetaType::registerConverter<QVector<int>, QtMetaTypePrivate::QSequentialIterableImpl>(
                QtMetaTypePrivate::QSequentialIterableConvertFunctor<QVector<int>>());
    qRegisterMetaType<QuestionModel *>("QuestionModel*");
    qRegisterMetaType<QQmlChangeSet>("QQmlChangeSet");
}

void registerModelMetaTypes()
{
    qRegisterMetaType<GroupModel *>("GroupModel*");
    qRegisterMetaType<SourceMetadataKeyModel *>("SourceMetadataKeyModel*");
    qRegisterMetaType<SourceMetadataValueModel *>("SourceMetadataValueModel*");
    qRegisterMetaType<SourceModel *>("SourceModel*");
}

void registerQmlTypes()
{
    const char *uri = "Velkaro";
    qmlRegisterType<SourceHighlighter>(uri, 1, 0, "SourceHighlighter");
    qmlRegisterType<VelkaroTextEdit>(uri, 1, 2, "VelkaroTextEditBase");
    qmlRegisterType<VelkaroWindow>(uri, 1, 2, "VelkaroWindow");
    qmlRegisterType<VariantListModel>(uri, 1, 0, "VariantListModel");
    qmlRegisterType<DocumentChangeTracker>(uri, 1, 0, "DocumentChangeTracker");
    qmlRegisterType<VelkaroQML>(uri, 1, 0, "VelkaroQML");
    qmlRegisterType<ZelbiProxyModel>(uri, 1, 4, "ZelbiProxyModel");
    qmlRegisterType<ZelbiHierarchyModel>(uri, 1, 4, "ZelbiHierarchyModel");
    qmlRegisterType<ZelbiOverlapModel>(uri, 1, 4, "ZelbiOverlapModel");
    qmlRegisterType<ZelbiShortcutKeyProxyModel>(uri, 1, 4, "ZelbiShortcutKeyProxyModel");
    qmlRegisterType<ZelbiComboBoxModel>(uri, 1, 4, "ZelbiComboBoxModel");
    qmlRegisterType<SourceProxyModel>(uri, 1, 4, "SourceProxyModel");
    qmlRegisterType<SourceMetadataKeyProxyModel>(uri, 1, 4, "MetadataKeyModel");
    qmlRegisterType<SourceMetadataValueProxyModel>(uri, 1, 4, "MetadataValueModel");
    qmlRegisterType<SourceMetadataProxyModel>(uri, 1, 4, "SourceMetadataModel");
    qmlRegisterType<FetchMoreListModel>(uri, 1, 4, "FetchMoreListModel");
    qmlRegisterType<SourceMetadataValueComboBoxProxyModel>(uri, 1, 4, "SourceMetadataValueComboBoxModelProxy");
    qmlRegisterType<QuestionAnswerProxyModel>(uri, 1, 4, "AnswerModel");
    qmlRegisterType<TransposedCSVImportModel>(uri, 1, 4, "TransposedCSVImportModel");
    qmlRegisterUncreatableType<CSVImportModel>(uri, 1, 4, "CSVImportModel",
                                               QStringLiteral("CSVImportModel cannot be instantiated!"));
}

} // namespace Startup
