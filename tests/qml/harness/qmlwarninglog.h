#pragma once

#include <QObject>
#include <QStringList>

// The context property "qmlWarnings" of the QML tests: the warnings that documents
// raised (binding loops, type errors, failed assignments), which a test can require to
// be none. Every message still reaches the test log as before.
class QmlWarningLog : public QObject
{
    Q_OBJECT

public:
    explicit QmlWarningLog(QObject *parent = nullptr);
    ~QmlWarningLog() override;

    // Forgets what was recorded and records from now on.
    Q_INVOKABLE void clear();
    Q_INVOKABLE QStringList messages() const;

private:
    void listen();
};
