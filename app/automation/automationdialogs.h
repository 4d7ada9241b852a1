#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

// The dialogs a test answers in place of a person: the stand-ins of the QML dialog seam
// (they announce themselves through the register "DialogStandIns") and the native seam's
// questions, which wait here until answered.
class AutomationDialogs : public QObject
{
    Q_OBJECT

public:
    explicit AutomationDialogs(QObject *parent = nullptr);

    // The QML register whose stand-ins this follows; set once its engine made it.
    void followRegister(QObject *standInRegister);

    // Native questions. ask() waits, delivering events, until answer() gives its reply, and
    // returns that reply: {"button": name} for a message, {"paths": [...]} for a file or folder
    // dialog, an empty object when the test cancelled it.
    QJsonObject ask(const QJsonObject &question);

    // The native progress box, shown while a long task runs.
    void setProgress(const QJsonObject &progress) { m_progress = progress; }
    QJsonObject progress() const { return m_progress; }
    bool progressCanceled() const { return m_progressCanceled; }
    void resetProgressCancel() { m_progressCanceled = false; }

    // Every dialog waiting for an answer: id, source ("qml" or "native"), kind and what it shows.
    QJsonArray open() const;
    // Answers one: {"id", "button"} for a message, {"id", "urls"} for a file dialog (paths),
    // {"id", "color"} for a colour dialog, {"id", "cancel": true} for any; {"progress": "cancel"}
    // presses the progress box's Cancel. Returns an error, or empty.
    QString answer(const QJsonObject &answer);

signals:
    // A dialog waits for its answer from now on; the program itself may be waiting for it.
    void waiting();

private slots:
    void onStandInOpened(const QVariant &dialog);

private:
    struct Native {
        int id;
        QJsonObject question;
        QJsonObject reply;
        bool answered = false;
    };
    static QJsonObject describeStandIn(QObject *dialog);
    QString answerStandIn(QObject *dialog, const QJsonObject &answer);

    QList<QPair<int, QPointer<QObject>>> m_standIns;
    QList<Native *> m_native;
    int m_nextId = 1;
    QJsonObject m_progress;
    bool m_progressCanceled = false;
};
