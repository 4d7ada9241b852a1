#pragma once

#include <memory>

class AppHelper;
class BZXFile;
class ModelInstantiator;
class ProjectMerger;
class QQmlContext;
class UndoManager;

// The long-lived native objects that QML reaches by name. They are made in the order in
// which each needs the one before and go in the reverse order; the QML engine that
// refers to them must be destroyed first.
class ContextObjects
{
public:
    explicit ContextObjects(BZXFile *file);
    // Destroys the merger, the instantiator, the application helper and the undo manager
    // (with its stack and commands), in that order.
    ~ContextObjects();
    ContextObjects(const ContextObjects &) = delete;
    ContextObjects &operator=(const ContextObjects &) = delete;

    // "bzxFile", "appHelper", "undoManager", "instantiator", "projectMerger", in that order.
    void publish(QQmlContext *context) const;

    UndoManager *undoManager() { return m_undoManager.get(); }
    AppHelper *appHelper() { return m_appHelper.get(); }
    ModelInstantiator *instantiator() { return m_instantiator.get(); }
    ProjectMerger *projectMerger() { return m_projectMerger.get(); }

private:
    BZXFile *m_file;
    // Declared in the order of construction, so that members go in the reverse order.
    std::unique_ptr<UndoManager> m_undoManager;
    std::unique_ptr<AppHelper> m_appHelper;
    std::unique_ptr<ModelInstantiator> m_instantiator;
    std::unique_ptr<ProjectMerger> m_projectMerger;
};
