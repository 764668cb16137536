#pragma once

#include "fohost/bson/BSONObj.h"

#include <string>

struct _bson_t;

namespace bson {

// Builds a BSONObj field by field, in order. obj() answers a snapshot; the builder can
// go on appending afterwards.
class BSONObjBuilder
{
public:
    BSONObjBuilder();
    ~BSONObjBuilder();

    BSONObjBuilder(const BSONObjBuilder&) = delete;
    BSONObjBuilder& operator=(const BSONObjBuilder&) = delete;

    BSONObjBuilder& append(const std::string& name, const std::string& value);
    BSONObjBuilder& append(const std::string& name, const char* value);  // null appends ""
    BSONObjBuilder& append(const std::string& name, int value);
    BSONObjBuilder& append(const std::string& name, long value);  // stored as int64
    BSONObjBuilder& append(const std::string& name, long long value);
    BSONObjBuilder& append(const std::string& name, double value);
    BSONObjBuilder& append(const std::string& name, bool value);
    BSONObjBuilder& append(const std::string& name, const BSONObj& value);  // as a sub-document

    // Copies every field of other, in order.
    BSONObjBuilder& appendElements(const BSONObj& other);

    BSONObj obj() const;

private:
    _bson_t* m_document;
};

} // namespace bson
