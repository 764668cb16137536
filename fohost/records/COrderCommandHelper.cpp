/*
 * Stores a field code under the key "f" plus the code, e.g. 2001 becomes "f2001".
 */
#include "fohost/records/COrderCommandHelper.h"

#include "fohost/bson/BSONObjBuilder.h"

namespace qpservice {

std::string COrderCommandHelper::getBsonKeyByFieldData(int fieldCode)
{
    return "f" + std::to_string(fieldCode);
}

void COrderCommandHelper::appendBsonFieldData(bson::BSONObj& options, int fieldCode, const std::string& value)
{
    bson::BSONObjBuilder builder;
    builder.appendElements(options);
    builder.append(getBsonKeyByFieldData(fieldCode), value);
    // Replaces the caller's object with a rebuilt one holding the old elements followed by the new
    // one.
    options = builder.obj();
}

} // namespace qpservice
