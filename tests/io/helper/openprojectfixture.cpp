#include "openprojectfixture.h"

#include "bzxfile.h"
#include "highlight.h"
#include "memo.h"
#include "source.h"
#include "zelbi.h"

#include <QColor>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
int storeZelbi(int parentId, const QString &title, int x, int y)
{
    BZXFile *file = BZXFile::instance();
    Zelbi zelbi;
    zelbi.setZelbiId(file->nextZelbiId().toInt());
    zelbi.setParentZelbiId(parentId);
    zelbi.setTitle(title);
    zelbi.setColor(QColor(Qt::darkCyan));
    zelbi.setX(x);
    zelbi.setY(y);
    return file->saveZelbi(Zelbi(zelbi));
}

int storeSource(const QString &title)
{
    BZXFile *file = BZXFile::instance();
    Source source;
    source.setSourceId(file->nextSourceId().toInt());
    source.setTitle(title);
    return file->saveSource(Source(source));
}
} // namespace

OpenProjectFixture::OpenProjectFixture() : m_path(m_dir.filePath(QStringLiteral("fixture.bzx")))
{
    BZXFile *file = BZXFile::instance();
    if (!m_dir.isValid() || !file->openFile(m_path, true, QString(), false))
        return;
    // The store's post-open task loads the new project into the models (and then
    // announces it, which starts more loads): all of it before the records below are
    // added, or a late load would replace the lists they patched.
    file->waitForProjectTasks();
    QCoreApplication::processEvents();
    const int first = storeSource(QStringLiteral("Interview one"));
    const int second = storeSource(QStringLiteral("Interview two"));
    const int parent = storeZelbi(-1, QStringLiteral("Work"), 40, 40);
    const int sibling = storeZelbi(-1, QStringLiteral("Family"), 300, 200);
    const int child = storeZelbi(parent, QStringLiteral("Commute"), 0, 0);
    m_ready = first > 0 && second > 0 && parent > 0 && sibling > 0 && child > 0;
}

OpenProjectFixture::~OpenProjectFixture()
{
    BZXFile *file = BZXFile::instance();
    if (file->isOpened())
        file->close();
    file->waitForProjectTasks();
}

bool OpenProjectFixture::addTopLevelZelbi(int x, int y)
{
    return storeZelbi(-1, QStringLiteral("Theme %1,%2").arg(x).arg(y), x, y) > 0;
}

QVariant OpenProjectFixture::openLockRow(const QString &path)
{
    return readOne(path, QStringLiteral("SELECT value FROM tbl_preference WHERE key = '___db_open_lock'"));
}

QVariant OpenProjectFixture::readOne(const QString &path, const QString &sql)
{
    QVariant value;
    const QString name = QStringLiteral("fixture-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
