/*
 * Forwards file-open events to the helper once one is set, then lets QApplication handle every
 * event.
 */
#include "velkaroapplication.h"

#include "apphelper.h"

#include <QFileOpenEvent>

VelkaroApplication::VelkaroApplication(int &argc, char **argv) : QApplication(argc, argv) {}

VelkaroApplication::~VelkaroApplication() = default;

bool VelkaroApplication::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen && m_appHelper) {
        const auto *open = static_cast<QFileOpenEvent *>(event);
        // When the event carries no file name, the URL's local path is offered instead.
        m_appHelper->offerUserInvokedFile(open->file().isEmpty() ? open->url().toLocalFile() : open->file());
    }
    return QApplication::event(event);
}
