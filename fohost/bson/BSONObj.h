#pragma once

#include <memory>
#include <string>
#include <vector>

struct _bson_t;

namespace bson {

// An immutable BSON document (libbson underneath). Copies share the same storage.
// Getters answer a default for a missing field or a field of another type; numeric
// getters convert between int32, int64, double and bool, clamping to the target range.
class BSONObj
{
public:
    BSONObj();  // the empty document

    bool isEmpty() const;
    int nFields() const;
    bool hasField(const std::string& name) const;
    // Names in document order.
    std::vector<std::string> fieldNames() const;

    std::string getStringField(const std::string& name) const;  // "" when missing or not a string
    int getIntField(const std::string& name, int defaultValue = 0) const;
    long long getInt64Field(const std::string& name, long long defaultValue = 0) const;
    double getDoubleField(const std::string& name, double defaultValue = 0.0) const;
    bool getBoolField(const std::string& name, bool defaultValue = false) const;
    bool isObjectField(const std::string& name) const;
    BSONObj getObjectField(const std::string& name) const;  // empty when missing or not an object

    // libbson's relaxed extended JSON, e.g. { "a" : 1, "b" : "x" }.
    std::string jsonString() const;

    bool operator==(const BSONObj& other) const;
    bool operator!=(const BSONObj& other) const { return !(*this == other); }

private:
    friend class BSONObjBuilder;
    class Storage;

    // Takes ownership of a document from bson_new() or bson_copy(); null gives the empty document.
    static BSONObj adopt(_bson_t* document);

    const _bson_t* document() const;

    std::shared_ptr<const Storage> m_storage;
};

} // namespace bson
