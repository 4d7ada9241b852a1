#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// Project files for the exchange tests, made in a temporary folder: the current schema
// through the store's schema helper, then rows by plain SQL on a connection of the test's
// own, closed again before the code under test opens the file.
class ProjectFiles
{
public:
    ProjectFiles();

    QString path(const QString &name) const;
    // The file's bytes and its modification time, to show that nothing was written.
    QByteArray bytes(const QString &name) const;
    QDateTime modified(const QString &name) const;
    // A new project of the given kind. With a password it is protected as the store
    // protects one (the check text enciphered under the password's key).
    bool create(const QString &name, bool singleQuestion = false, const QString &password = QString());
    // Statements separated by ";\n".
    bool exec(const QString &name, const QString &sql);
    bool exec(const QString &name, const QString &sql, const QVariantList &values);
    QList<QVariantMap> rows(const QString &name, const QString &select) const;
    QVariantList column(const QString &name, const QString &select) const;

    // text enciphered under password's key, as an answer of a protected project is stored.
    static QString encipher(const QString &password, const QString &text);

    // A small project touching every table: two sources, two questions, answers, zelbis
    // (one a child), highlights, memos, a metadata key with values and links, a group with
    // links and a shortcut key. Ids deliberately start above 1 and leave gaps.
    bool createFull(const QString &name, const QString &password = QString());

private:
    QTemporaryDir m_dir;
};
