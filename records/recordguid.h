#pragma once

#include <QUuid>

// An in-memory identity for the exchange export. Never stored or compared, and not
// carried by copies: a copy starts null and assignment leaves the target's own.
class RecordGuid
{
public:
    RecordGuid() = default;
    RecordGuid(const RecordGuid &) {}
    RecordGuid &operator=(const RecordGuid &) { return *this; }

    QUuid value() const { return m_uuid; }
    void setValue(const QUuid &uuid) { m_uuid = uuid; }
    // Creates the guid on first use.
    QUuid ensure()
    {
        if (m_uuid.isNull())
            m_uuid = QUuid::createUuid();
        return m_uuid;
    }

private:
    QUuid m_uuid;
};
