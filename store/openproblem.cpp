#include "openproblem.h"

#include "bzxfileopenhelper.h"
#include "projectschema.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OpenProblem", text);
}

} // namespace

QString OpenProblem::describe(const BZXFileOpenHelper &helper, const QString &fileName)
{
    switch (helper.errorCode()) {
    case BZXFileOpenHelper::NoError: return QString();
    case BZXFileOpenHelper::FileMissing: return tr("%1 does not exist.").arg(fileName);
    case BZXFileOpenHelper::FileNotReadable:
        return tr("%1 cannot be read: you have no permission to read it.").arg(fileName);
    case BZXFileOpenHelper::FileReadOnly: return tr("%1 cannot be written.").arg(fileName);
    case BZXFileOpenHelper::VersionTooNew: {
        const QString version = QCoreApplication::applicationVersion();
        return tr("%1 was saved by a newer version of Velkaro (project format %2). This version%3 opens project "
                  "formats up to %4: open the project with the newer version of Velkaro.")
                .arg(fileName)
                .arg(helper.version())
                .arg(version.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(version))
                .arg(ProjectSchema::currentVersion);
    }
    case BZXFileOpenHelper::VersionTooOld:
        return tr("%1 was saved by a version of Velkaro too old for this one to open.").arg(fileName);
    case BZXFileOpenHelper::NotAProject: return tr("%1 is not a Velkaro project.").arg(fileName);
    case BZXFileOpenHelper::EmptyFile: return tr("%1 is empty: it holds no project.").arg(fileName);
    case BZXFileOpenHelper::Damaged:
        return tr("%1 is damaged: it is incomplete or its contents are broken. Open a backup copy of the project "
                  "instead.")
                .arg(fileName);
    case BZXFileOpenHelper::NoFileKind:
        return tr("%1 is not a complete Velkaro project: it does not say whether it is free flow or has structured "
                  "questions.")
                .arg(fileName);
    default: break;
    }
    return tr("%1 could not be opened: %2").arg(fileName, helper.errorText());
}

QString OpenProblem::passwordMissing(const QString &fileName)
{
    return fileName + tr(" is password protected.");
}

QString OpenProblem::passwordWrong()
{
    return tr("Incorrect password");
}

QString OpenProblem::needsWriting(const QString &fileName, const QString &readOnlyReason)
{
    return tr("%1 must be brought up to date before this version can open it, and it cannot be written here. %2")
            .arg(fileName, readOnlyReason);
}
