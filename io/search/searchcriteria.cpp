/*
 * Sorts the search panel's criterion maps into zelbi, property and author criteria, then tests
 * sources against the property and author ones. A map is read as zelbi when its "zelbi" flag is
 * set, else as property when "property" is 1 or more, else as author when "author" is set.
 * Ordering operators are accepted for properties only.
 */
#include "searchcriteria.h"

#include "sharedmodelaccess.h"
#include "source.h"

#include <QVariantMap>

namespace Search {

SearchCriteria::SearchCriteria(const QVariantList &queryCriteria, bool isAndOperator) : m_isAnd(isAndOperator)
{
    for (const QVariant &item : queryCriteria) {
        const QVariantMap map = item.toMap();
        const QString operatorText = map.value(QStringLiteral("operator")).toString();
        if (map.value(QStringLiteral("zelbi")).toBool()) {
            const SearchOperator op = searchOperatorFromText(operatorText, false);
            const int zelbiId = map.value(QStringLiteral("value")).toInt();
            if (op != SearchOperator::Invalid && zelbiId > 0)
                addZelbiCriterion({zelbiId, op});
        } else if (map.value(QStringLiteral("property")).toInt() >= 1) {
            const PropertyCriterion criterion{map.value(QStringLiteral("property")).toInt(),
                                              searchOperatorFromText(operatorText, true),
                                              map.value(QStringLiteral("value"))};
            if (criterion.op != SearchOperator::Invalid && !m_properties.contains(criterion))
                m_properties.append(criterion);
        } else if (map.value(QStringLiteral("author")).toBool()) {
            const QString author = map.value(QStringLiteral("value")).toString();
            const SearchOperator op = searchOperatorFromText(operatorText, false);
            // An author map with any other operator is dropped.
            if (op == SearchOperator::Equal)
                m_requiredAuthors.insert(author);
            else if (op == SearchOperator::NotEqual)
                m_excludedAuthors.insert(author);
        }
    }
}

void SearchCriteria::addZelbiCriterion(const ZelbiCriterion &criterion)
{
    // Duplicates are ignored. Adding {4, Equal} and then {4, NotEqual} leaves neither; a third {4,
    // Equal} is then added afresh.
    if (m_zelbis.contains(criterion))
        return;
    // "is A" and "is not A" together say nothing about A: both go.
    const SearchOperator opposite =
            criterion.op == SearchOperator::Equal ? SearchOperator::NotEqual : SearchOperator::Equal;
    const int opposing = m_zelbis.indexOf({criterion.zelbiId, opposite});
    if (opposing >= 0)
        m_zelbis.removeAt(opposing);
    else
        m_zelbis.append(criterion);
}

bool SearchCriteria::excludesEverySource() const
{
    // Under any-of, several required authors only widen the choice.
    return m_isAnd && m_requiredAuthors.size() > 1;
}

bool SearchCriteria::authorPasses(const Source &source) const
{
    if (!m_requiredAuthors.isEmpty() && !m_requiredAuthors.contains(source.author()))
        return false;
    // An author that is both required and excluded fails.
    return !m_excludedAuthors.contains(source.author());
}

bool SearchCriteria::propertiesPass(int sourceId, const SourceMetadataModelAccess *metadata) const
{
    if (m_properties.isEmpty())
        return true;
    for (const PropertyCriterion &criterion : m_properties) {
        // Without metadata every key has no values, so only NotEqual criteria can match.
        const QVariantList values = metadata ? metadata->valuesForSourceAndKey(sourceId, criterion.keyId) : QVariantList();
        bool matched = false;
        for (const QVariant &value : values) {
            // One value holding is enough: values ["3", "10"] pass "> 5" through "10", and values
            // [a, b] pass "!= a" through b.
            if (searchOperatorHolds(value, criterion.op, criterion.value)) {
                matched = true;
                break;
            }
        }
        // A source without any value for the key is "not equal" to every value.
        if (!matched && criterion.op == SearchOperator::NotEqual && values.isEmpty())
            matched = true;
        // Any-of returns on the first match; every-of returns on the first miss.
        if (matched && !m_isAnd)
            return true;
        if (!matched && m_isAnd)
            return false;
    }
    // Reached when every criterion matched under every-of (true), or when none did under any-of
    // (false).
    return m_isAnd;
}

} // namespace Search
