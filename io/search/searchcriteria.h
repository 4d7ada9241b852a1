#pragma once

#include "searchoperator.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Source;
class SourceMetadataModelAccess;

namespace Search {

struct ZelbiCriterion
{
    int zelbiId = 0;
    SearchOperator op = SearchOperator::Equal;

    bool operator==(const ZelbiCriterion &other) const { return zelbiId == other.zelbiId && op == other.op; }
};

struct PropertyCriterion
{
    int keyId = 0;
    SearchOperator op = SearchOperator::Equal;
    QVariant value;

    bool operator==(const PropertyCriterion &other) const
    {
        return keyId == other.keyId && op == other.op && value == other.value;
    }
};

// The criteria of one search, read from the search panel's maps: on the zelbis that code
// the text, on the sources' properties, and on the sources' authors. Maps with an
// unknown operator, a zelbi id below 1 or a kind the search does not know are skipped.
class SearchCriteria
{
public:
    SearchCriteria() = default;
    SearchCriteria(const QVariantList &queryCriteria, bool isAndOperator);

    const QList<ZelbiCriterion> &zelbiCriteria() const { return m_zelbis; }
    const QList<PropertyCriterion> &propertyCriteria() const { return m_properties; }
    const QSet<QString> &requiredAuthors() const { return m_requiredAuthors; }
    const QSet<QString> &excludedAuthors() const { return m_excludedAuthors; }
    bool isAnd() const { return m_isAnd; }

    // A source has one author, so requiring two of them at once leaves nothing to search.
    bool excludesEverySource() const;
    bool authorPasses(const Source &source) const;
    // Tested against the values the source has for each criterion's key.
    bool propertiesPass(int sourceId, const SourceMetadataModelAccess *metadata) const;

private:
    void addZelbiCriterion(const ZelbiCriterion &criterion);

    QList<ZelbiCriterion> m_zelbis;
    QList<PropertyCriterion> m_properties;
    QSet<QString> m_requiredAuthors;
    QSet<QString> m_excludedAuthors;
    bool m_isAnd = false;
};

} // namespace Search
