#include "CFFilterFieldSource.h"

#include "CustomFields.h"

QList<TOvFilterCustomField> TCFFilterFieldSource::Fields() const
{
    QList<TOvFilterCustomField> fields;
    for (int i = 0; i < m_manager.FieldCount(); ++i) {
        const TCFField *field = m_manager.FieldAt(i);
        bool numeric = false;
        field->NumericId(&numeric);
        if (!numeric)
            continue; // its id would go into SQL text
        fields.append(TOvFilterCustomField{field->Id(), field->Kind(), field->Filtering(), field->Active()});
    }
    return fields;
}
