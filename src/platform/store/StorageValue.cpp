#include "platform/store/StorageValue.h"

StoreValue toStorageValue(AttributeType type, const StoreValue &value)
{
    Q_UNUSED(type);
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return std::int64_t{value.toBool() ? 1 : 0};
    case StoreValue::Kind::decimal:
        return value.toDecimal().toString();
    case StoreValue::Kind::date:
        return static_cast<double>(value.toDate().toMSecsSinceEpoch()) / 1000.0;
    default:
        return value;
    }
}
