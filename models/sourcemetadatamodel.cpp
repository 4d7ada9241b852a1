/*
 * Holds the metadata links, each tying a source and a key to a value id. A ValueRole shows the
 * value text, resolved through the value model by that id. Links load asynchronously on open and
 * reload through a direct connection after a metadata batch. A valueUpdated from the value model
 * refreshes the ValueRole of every row linked to that value. A link whose valueId changes
 * refreshes its own row. The query helpers scan a copy of the records.
 */
#include "sourcemetadatamodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "sourcemetadatavaluemodel.h"

// Placed just past the last field so it cannot clash with the field roles.
const int SourceMetadataModel::ValueRole = SourceMetadata::lastField() + 1;

SourceMetadataModel::SourceMetadataModel(SourceMetadataValueModel *values, QObject *parent)
    : IModelList(parent), m_values(values)
{
    // Without a value model, value edits never reach the rows.
    if (m_values)
        connect(m_values, &SourceMetadataValueModel::valueUpdated, this, &SourceMetadataModel::onValueUpdated);
    // Directly: see reloadNow.
    connect(BZXFile::instance()->operationManager(), &BatchOperationManager::metadataBatchUpdateFinished, this,
            &SourceMetadataModel::reloadNow, Qt::DirectConnection);
}

// The linked value is looked up with only the value model's mutex held, never both.
QVariant SourceMetadataModel::data(const QModelIndex &index, int role) const
{
    if (role != ValueRole)
        return recordData(index, role);
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int valueId = recordAt(index).valueId();
    // Without a value model the role shows the empty value's text.
    return m_values ? m_values->itemById(valueId).value() : SourceMetadataValue().value();
}

QHash<int, QByteArray> SourceMetadataModel::roleNames() const
{
    // Built once on first call and shared by every instance.
    static const QHash<int, QByteArray> names =
            recordRoleNamesWith<SourceMetadata>({{ValueRole, QByteArrayLiteral("value")}});
    return names;
}

void SourceMetadataModel::onFileOpened()
{
    fetchAsync();
}

void SourceMetadataModel::onModelUpdated(int row, const SourceMetadata &record, const QVector<int> &roles)
{
    Q_UNUSED(record)
    if (roles.contains(int(SourceMetadataField::ValueId)))
        emit dataChanged(index(row, 0), index(row, 0), {ValueRole});
}

bool SourceMetadataModel::hasMetadata(const SourceMetadataValue &value, int sourceId) const
{
    for (const SourceMetadata &link : records()) {
        // The key, the value and the source must all match.
        if (link.keyId() == value.keyId() && link.valueId() == value.valueId() && link.sourceId() == sourceId)
            return true;
    }
    return false;
}

SourceMetadata SourceMetadataModel::metadataFor(int keyId, int sourceId) const
{
    // The first link in row order for that key and source, or the empty link.
    for (const SourceMetadata &link : records()) {
        if (link.keyId() == keyId && link.sourceId() == sourceId)
            return link;
    }
    return SourceMetadata();
}

QList<SourceMetadata> SourceMetadataModel::metadataForSourceAndKey(int keyId, const Source &source) const
{
    QList<SourceMetadata> links;
    for (const SourceMetadata &link : records()) {
        // The source is matched by its sourceId only.
        if (link.keyId() == keyId && link.sourceId() == source.sourceId())
            links.append(link);
    }
    return links;
}

QList<SourceMetadata> SourceMetadataModel::metadataForValue(const SourceMetadataValue &value) const
{
    QList<SourceMetadata> links;
    for (const SourceMetadata &link : records()) {
        if (link.valueId() == value.valueId())
            links.append(link);
    }
    return links;
}

QVariantList SourceMetadataModel::valuesForSourceAndKey(int sourceId, int keyId) const
{
    QVariantList values;
    if (!m_values)
        return values;
    // The value list is copied once, before the loop over links.
    const QList<SourceMetadataValue> known = m_values->records();
    for (const SourceMetadata &link : records()) {
        if (link.sourceId() != sourceId || link.keyId() != keyId)
            continue;
        // The search runs from the end and stops at the first matching id even when that value is
        // invalid. Example: id 5 is invalid at row 7 and valid at row 2, so nothing is added.
        for (int i = known.size() - 1; i >= 0; --i) {
            if (known.at(i).valueId() == link.valueId()) {
                if (known.at(i).isValid())
                    values.append(known.at(i).value());
                break;
            }
        }
    }
    return values;
}

// Every link to the value shows it, so every such row is refreshed, not just one.
void SourceMetadataModel::onValueUpdated(const SourceMetadataValue &model)
{
    // Row numbers of the copy are used as the model's rows.
    const QList<SourceMetadata> links = records();
    for (int row = links.size() - 1; row >= 0; --row) {
        if (links.at(row).valueId() == model.valueId())
            emit dataChanged(index(row, 0), index(row, 0), {ValueRole});
    }
}
