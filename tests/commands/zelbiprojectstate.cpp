/*
 * Builds line-per-record text pictures of a test project's zelbi, highlight, group, link and
 * shortcut-key state, so a test can compare a project before and after an edit. loadSharedLists
 * and clearSharedLists fill and empty the four shared lists held by the BZXFile singleton.
 * clearSharedLists also waits for the zelbi list's background recounts, so it must run before the
 * test closes the project. snapshot joins the file's table rows, read through SpanProjectFixture,
 * with sharedLists' rendering of those lists, in which each list's lines are sorted.
 */
#include "zelbiprojectstate.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"

#include <QAbstractItemModel>
#include <QThreadPool>
#include <QVariantList>

#include <algorithm>
#include <functional>

namespace ZelbiProjectState {

namespace {
// Joins a row's values with '|', so a row of 3, "A" and an empty value reads "3|A|". A null value
// also turns into an empty field, so null and empty text look alike here.
QString rowText(const QVariantList &row)
{
    QStringList fields;
    for (const QVariant &value : row)
        fields.append(value.toString());
    return fields.join(QLatin1Char('|'));
}

// Renders each record with text and sorts the lines, so two lists holding the same records in
// another order give equal results. Duplicate records stay as separate lines.
template <class T>
QStringList sorted(const QList<T> &records, const std::function<QString(const T &)> &text)
{
    QStringList lines;
    for (const T &record : records)
        lines.append(text(record));
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

void loadSharedLists()
{
    BZXFile *store = BZXFile::instance();
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    store->groupModelAccess()->setList(Group::findAll());
    store->zelbiGroupModelAccess()->setList(ZelbiGroup::findAll());
    store->zelbiShortcutKeyModelAccess()->setList(ZelbiShortcutKey::findAll());
}

void clearSharedLists()
{
    BZXFile *store = BZXFile::instance();
    store->zelbiModelAccess()->setList({});
    store->groupModelAccess()->setList({});
    store->zelbiGroupModelAccess()->setList({});
    store->zelbiShortcutKeyModelAccess()->setList({});
    // The zelbi list recounts highlights on a pool of its own, on that thread's project
    // connection; the recount must end before the test closes the project under it.
    for (QThreadPool *pool : store->zelbiModelAccess()->itemModel()->findChildren<QThreadPool *>())
        pool->waitForDone();
}

QStringList sharedLists()
{
    BZXFile *store = BZXFile::instance();
    QStringList lines;
    // Each line starts with its list's name, so lines of different lists never compare equal even
    // where their fields agree.
    lines += sorted<Zelbi>(store->zelbiModelAccess()->records(), [](const Zelbi &z) {
        return QStringLiteral("zelbi list: %1 parent %2 %3 %4 at %5,%6 by %7")
                .arg(z.zelbiId()).arg(z.parentZelbiId()).arg(z.title(), z.color().name())
                .arg(z.x()).arg(z.y()).arg(z.author());
    });
    lines += sorted<Group>(store->groupModelAccess()->records(), [](const Group &g) {
        return QStringLiteral("group list: %1 %2").arg(g.groupId()).arg(g.title());
    });
    lines += sorted<ZelbiGroup>(store->zelbiGroupModelAccess()->records(), [](const ZelbiGroup &l) {
        return QStringLiteral("link list: %1 zelbi %2 group %3").arg(l.id()).arg(l.zelbiId()).arg(l.groupId());
    });
    lines += sorted<ZelbiShortcutKey>(store->zelbiShortcutKeyModelAccess()->records(), [](const ZelbiShortcutKey &k) {
        return QStringLiteral("key list: %1 zelbi %2").arg(k.shortcutKey()).arg(k.zelbiId());
    });
    return lines;
}

QStringList snapshot()
{
    QStringList lines;
    for (const QString &table : {QStringLiteral("tbl_zelbi"), QStringLiteral("tbl_highlight"), QStringLiteral("tbl_level"),
                                 QStringLiteral("tbl_level_zelbi"), QStringLiteral("tbl_zelbi_shortcut_key")}) {
        // Table rows keep the order tableRows returns; only the shared lists' lines are sorted.
        for (const QVariantList &row : SpanProjectFixture::tableRows(table))
            lines.append(table + QStringLiteral(": ") + rowText(row));
    }
    return lines + sharedLists();
}

} // namespace ZelbiProjectState
