#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// A new project file in a temporary folder, opened through the project store as the
// program opens one (the store's shared models must exist): two sources and three zelbis,
// one of them a child. Closed again on destruction.
class OpenProjectFixture
{
public:
    OpenProjectFixture();
    ~OpenProjectFixture();
    OpenProjectFixture(const OpenProjectFixture &) = delete;
    OpenProjectFixture &operator=(const OpenProjectFixture &) = delete;

    bool isReady() const { return m_ready; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // A top-level zelbi at (x, y); false when it could not be stored.
    static bool addTopLevelZelbi(int x, int y);
    // The project's open-lock row as another process reads it: "1" while open, "0" after.
    static QVariant openLockRow(const QString &path);
    // The first value of a query, as another process reads the file.
    static QVariant readOne(const QString &path, const QString &sql);

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ready = false;
};
