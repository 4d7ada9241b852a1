#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVariantMap>

#include "querycriterion.h"

// The highlights of a zelbi that satisfy the criteria of the query screen, as highlight
// maps. Invalid criteria are logged and left out; with none left, every highlight of
// the zelbi. Criteria combine from the right, c0 j0 (c1 j1 (c2 ...)), each junction
// joining its criterion to the next; a run of consecutive level-1 criteria is combined
// first and then joins the next criterion with the junction of its last member. An
// invalid db stands for the calling thread's project connection; when it is not open,
// or the zelbi id is not positive, the result is empty.
QList<QVariantMap> highlightsForZelbiIdAndCriteria(int zelbiId, const QVariantList &criteria,
                                                   QSqlDatabase db = QSqlDatabase());

// The combination step of the above, on criteria that have already run.
QList<QVariantMap> combineCriterionResults(QList<QueryCriterion> criteria);
