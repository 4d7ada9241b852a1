#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedDataPointer>

// Record setters write only when the value really changes: for copy-on-write blocks
// this keeps an unchanged value from detaching the block shared with other copies.
template <class D, class T, class V>
bool setIfChanged(QSharedDataPointer<D> &d, T D::*member, const V &value)
{
    if (d.constData()->*member == value)
        return false;
    d.data()->*member = value;
    return true;
}

template <class D, class T, class V>
bool setIfChanged(QExplicitlySharedDataPointer<D> &d, T D::*member, const V &value)
{
    if (d.constData()->*member == value)
        return false;
    d.data()->*member = value;
    return true;
}
