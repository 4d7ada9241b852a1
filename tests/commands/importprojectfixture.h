#pragma once

#include "spanprojectfixture.h"
#include "undomanager.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class BZXFile;

// A new project opened as the program opens one (free-flow or with questions), its models
// loaded, with an undo manager; closed again at the end. Tests write documents and tables
// into its temporary folder.
class ImportProjectFixture
{
public:
    // With a password the project is a protected one, its texts stored enciphered.
    explicit ImportProjectFixture(bool singleQuestion, const QString &password = QString());
    ~ImportProjectFixture();

    bool isReady() const { return m_ready; }
    ReachableUndoManager *manager() const { return m_manager.get(); }
    static BZXFile *store();
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes the bytes to a file of the temporary folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;

    // Adds source 1, "Long", whose one answer has the given number of codings of zelbi 1,
    // so that deleting it is an edit that runs for a while.
    static bool addLongSource(int codings);

    // Replaces the project's questions (texts in order) before a test, reloading the models.
    bool setQuestions(const QStringList &texts);

    // The file's rows, as (question text by question order) and per source its answers in
    // question order.
    static QStringList questionTexts();
    static QList<int> questionOrders();
    static QStringList sourceTitles();
    static QStringList answersOfSource(const QString &title);
    static int count(const QString &table);
    static QList<QVariantList> rows(const QString &sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ReachableUndoManager> m_manager;
    bool m_ready = false;
};
