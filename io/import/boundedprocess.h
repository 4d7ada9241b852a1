#pragma once

#include <QProcess>

// A process whose address space and whose files written are capped by the system, so an
// outside program fed a hostile file cannot take the machine's memory or disk. The caps are
// set in the child between fork and exec; where the platform has no such call (Windows),
// only the caller's time limit holds.
class BoundedProcess : public QProcess
{
public:
    explicit BoundedProcess(QObject *parent = nullptr);

    // Bytes of address space the child may reserve; 0 for no cap.
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    // Bytes the child may write into any one file; 0 for no cap. A write past it ends the child.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }

    // Whether this build caps the child's memory at all.
    static bool limitsMemory();

protected:
    void setupChildProcess() override;

private:
    qint64 m_memoryLimit = 0;
    qint64 m_fileSizeLimit = 0;
};
