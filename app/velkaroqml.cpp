/*
 * Holds only the constructor; the type exists for its enums.
 */
#include "velkaroqml.h"

VelkaroQML::VelkaroQML(QObject *parent) : QObject(parent) {}
