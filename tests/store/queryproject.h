#pragma once

#include "modelfixture.h"

#include <QString>
#include <QVariant>

// The store's open project with the whole file format (tables and views), filled by the
// test's own SQL. The shared models are loaded only on request, as an open loads them,
// and unloaded again on destruction.
class QueryProject
{
public:
    QueryProject();
    ~QueryProject();
    QueryProject(const QueryProject &) = delete;
    QueryProject &operator=(const QueryProject &) = delete;

    bool isReady() const { return m_ready; }
    // Statements separated by ";\n", run on the test's own connection to the file.
    bool exec(const QString &sql);
    // Announces the project as opened and waits until every model holds the file's rows
    // and the zelbi model has counted the highlights.
    bool loadModels();

private:
    ProjectFixture m_fixture;
    bool m_ready = false;
    bool m_modelsLoaded = false;
};

// Compact JSON of a value, object keys sorted: a readable and type-tolerant comparison of
// result maps and lists (integers of any width compare equal).
QString toJson(const QVariant &value);
