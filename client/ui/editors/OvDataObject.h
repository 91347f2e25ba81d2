#pragma once

#include <QString>

// An in-memory object that an editor edits instead of a row (data-object mode).
class IOvDataObject
{
public:
    virtual ~IOvDataObject() = default;
};

// A data object that a drop-down field can show as text.
class IOvDataObjectToString : public IOvDataObject
{
public:
    virtual QString dataObjectToString() const = 0;
};
