#pragma once

#include "fohost/bson/BSONObj.h"

#include <string>

namespace qpservice {

// Field codes of command options (qpservice::ECommandFieldData).
enum ECommandFieldData { kFieldOtherParam = 1, kFieldOrderTypeText = 2001, kFieldVolumeText = 2002 };

class COrderCommandHelper
{
public:
    // The key under which a field code is stored in an options object.
    static std::string getBsonKeyByFieldData(int fieldCode);
    // Returns `options` with the value appended under the field code's key.
    static void appendBsonFieldData(bson::BSONObj& options, int fieldCode, const std::string& value);
};

} // namespace qpservice
