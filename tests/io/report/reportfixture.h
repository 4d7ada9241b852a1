#pragma once

#include "queryproject.h"
#include "reportfolders.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <atomic>

class QColor;

// The report tests' project: two sources, two questions, zelbis on four levels (the
// fourth, and a top-level one, without highlights), overlapping highlights, a memo,
// metadata, non-ASCII text longer than one write chunk, and a quote that looks like HTML.
// Source 2 is coded completely by zelbi 1.
class ReportProject
{
public:
    ReportProject();
    bool isReady() const { return m_ready; }

    static constexpr int fullyCodedSource = 2;
    // The stored answer that looks like an HTML attack, coded whole by zelbi 1.
    static const QString htmlLikeText;

private:
    QueryProject m_project;
    bool m_ready = false;
};

// One source whose answer is many lines, each coded whole by one zelbi: a report longer than
// any view. Line i reads lineText(i).
class ManyQuotesProject
{
public:
    explicit ManyQuotesProject(int quotes);
    bool isReady() const { return m_ready; }
    static QString lineText(int line);

private:
    QueryProject m_project;
    bool m_ready = false;
};

// A project file with only the empty question, as a new project has.
class EmptyProject
{
public:
    EmptyProject();
    bool isReady() const { return m_ready; }

private:
    QueryProject m_project;
    bool m_ready = false;
};

// The statements of a data.js: each variable's name in order and the text of its value
// (without the statement's ";" and the blank lines around it).
struct DataScript
{
    QStringList names;
    QHash<QString, QString> values;

    static DataScript read(const QString &path);
    // The value as JSON: arrays and objects as they are, a string literal as a string.
    QJsonValue json(const QString &name) const;
};

// What the page would look up in vain: each zelbi id a section names that "zelbis" lacks,
// each source id that "sources" lacks, each author of the coverage by zelbi and author that
// the coverage by author lacks; one line each, empty when every reference holds.
QStringList danglingReferences(const DataScript &script);

// Writes a small PNG (a coloured square) for the pictures a report page shows.
bool writePicture(const QString &path, const QColor &color);
// A SQL text literal.
QString sqlText(const QString &text);

// The folders as writeReportData leaves them, recorded instead of shown.
class RecordingFolders : public ReportFolders
{
public:
    using ReportFolders::ReportFolders;
    struct Shown {
        QString page;
        QString folder;
        ViewerMode mode;
        QStringList files;
    };
    QList<Shown> shown;

protected:
    void showViewer(const QString &page, const QString &folder, ViewerMode mode) override;
};


// Recorded folders whose writing of a report's data pauses on its own thread, after the
// section chosen, until the test resumes it: the test acts at an exact point of the writing,
// however busy the machine. A writing never waits longer than the tests' generous limit.
class PausingFolders : public RecordingFolders
{
public:
    using RecordingFolders::RecordingFolders;
    // Lets a paused writing go on and stops it before the test's own part goes.
    ~PausingFolders() override;

    // The next writing pauses after this variable ("" : once the project is read from one state).
    void pauseAfter(const QString &section);
    // Waits until the writing has paused; false when it did not within the limit.
    bool waitUntilPaused();
    void resume();

protected:
    void sectionWritten(const QString &name) override;

private:
    QString m_section;
    std::atomic<bool> m_armed{false};
    QSemaphore m_paused;
    QSemaphore m_resume;
};
