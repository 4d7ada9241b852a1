#include "addzelbicommand.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "sharedmodelaccess.h"

#include <QDateTime>

#include <array>

namespace {
const std::array<const char *, 8> palette = {"#E1E120", "#81E120", "#2081E1", "#8120E1",
                                             "#E120E1", "#E12081", "#E12020", "#E18120"};
} // namespace

AddZelbiCommand::AddZelbiCommand(const Zelbi &zelbi, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_zelbi(zelbi)
{
    // Saving replaces the row of the key: an id that is taken would overwrite that zelbi,
    // and undoing the add would then delete it.
    if (m_zelbi.zelbiId() <= 0 || (file && file->zelbi(m_zelbi.zelbiId()).isValid()))
        m_zelbi.setZelbiId(IdManager::instance().nextZelbiId());
    if (!m_zelbi.color().isValid())
        m_zelbi.setColor(defaultColor(file));
    stamp();
}

AddZelbiCommand::AddZelbiCommand(int x, int y, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    m_zelbi.setZelbiId(IdManager::instance().nextZelbiId());
    m_zelbi.setParentZelbiId(-1);
    m_zelbi.setColor(defaultColor(file));
    m_zelbi.setX(x);
    m_zelbi.setY(y);
    stamp();
}

void AddZelbiCommand::stamp()
{
    m_zelbi.setAuthor(currentAuthor());
    m_zelbi.setTimestamp(QDateTime::currentDateTime());
}

QColor AddZelbiCommand::defaultColor(BZXFile *file)
{
    ZelbiModelAccess *zelbis = file ? file->zelbiModelAccess() : nullptr;
    const int count = zelbis ? zelbis->records().size() : 0;
    return QColor(QLatin1String(palette.at(std::size_t(count) % palette.size())));
}

void AddZelbiCommand::redo()
{
    const int parentId = m_zelbi.parentZelbiId();
    if (parentId > 0 && !referencesExist({{RecordReference::Zelbi, parentId}}))
        return;
    // Inserted, never replacing: an id found taken in the file fails the step instead.
    noteWrittenId(file()->addZelbi(m_zelbi));
}

void AddZelbiCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteZelbi(m_zelbi));
}
