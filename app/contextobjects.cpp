#include "contextobjects.h"

#include "apphelper.h"
#include "bzxfile.h"
#include "modelinstantiator.h"
#include "projectmerger.h"
#include "undomanager.h"

#include <QQmlContext>

ContextObjects::ContextObjects(BZXFile *file)
    : m_file(file),
      m_undoManager(std::make_unique<UndoManager>(file)),
      m_appHelper(std::make_unique<AppHelper>(m_undoManager.get(), file)),
      m_instantiator(std::make_unique<ModelInstantiator>()),
      m_projectMerger(std::make_unique<ProjectMerger>())
{
}

ContextObjects::~ContextObjects() = default;

void ContextObjects::publish(QQmlContext *context) const
{
    context->setContextProperty(QStringLiteral("bzxFile"), m_file);
    context->setContextProperty(QStringLiteral("appHelper"), m_appHelper.get());
    context->setContextProperty(QStringLiteral("undoManager"), m_undoManager.get());
    context->setContextProperty(QStringLiteral("instantiator"), m_instantiator.get());
    context->setContextProperty(QStringLiteral("projectMerger"), m_projectMerger.get());
}
