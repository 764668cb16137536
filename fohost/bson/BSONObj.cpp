/*
 * Wraps a libbson document behind a shared, read-only Storage, so copying a BSONObj only bumps a
 * reference count. Each getter locates the field with findField, then checks its type and answers
 * the caller's default on a miss or a mismatch. Integer getters route wider or fractional values
 * through the utils clamp helpers instead of a plain cast. Nested documents come out as fresh
 * copies, so each BSONObj owns its own bytes.
 */
#include "fohost/bson/BSONObj.h"

#include "fohost/utils/NumericClamp.h"

#include <bson/bson.h>

namespace bson {

namespace {

// Positions iter on the first field called name; false when there is none.
bool findField(const bson_t* document, const std::string& name, bson_iter_t* iter)
{
    // Passing the length means the name needs no terminator. When a key repeats, only the first
    // match is found.
    return bson_iter_init(iter, document) && bson_iter_find_w_len(iter, name.data(), static_cast<int>(name.size()));
}

bool isNumber(bson_type_t type)
{
    // Only these three types count as numbers here, so a bool field gives getDoubleField's
    // default.
    return type == BSON_TYPE_INT32 || type == BSON_TYPE_INT64 || type == BSON_TYPE_DOUBLE;
}

} // namespace

// Owns one libbson document.
class BSONObj::Storage
{
public:
    explicit Storage(bson_t* document)
        : m_document(document ? document : bson_new())
    {
    }
    ~Storage() { bson_destroy(m_document); }

    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const bson_t* document() const { return m_document; }

private:
    bson_t* m_document;
};

BSONObj::BSONObj()
    : m_storage(std::make_shared<const Storage>(nullptr))
{
}

BSONObj BSONObj::adopt(bson_t* document)
{
    BSONObj obj;
    obj.m_storage = std::make_shared<const Storage>(document);
    return obj;
}

const bson_t* BSONObj::document() const
{
    return m_storage->document();
}

bool BSONObj::isEmpty() const
{
    return bson_empty(document());
}

int BSONObj::nFields() const
{
    return static_cast<int>(bson_count_keys(document()));
}

bool BSONObj::hasField(const std::string& name) const
{
    bson_iter_t iter;
    return findField(document(), name, &iter);
}

std::vector<std::string> BSONObj::fieldNames() const
{
    std::vector<std::string> names;
    bson_iter_t iter;
    if (bson_iter_init(&iter, document())) {
        while (bson_iter_next(&iter))
            names.emplace_back(bson_iter_key(&iter), bson_iter_key_len(&iter));
    }
    return names;
}

std::string BSONObj::getStringField(const std::string& name) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter) || !BSON_ITER_HOLDS_UTF8(&iter))
        return std::string();
    uint32_t length = 0;
    const char* text = bson_iter_utf8(&iter, &length);
    return std::string(text, length);
}

int BSONObj::getIntField(const std::string& name, int defaultValue) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter))
        return defaultValue;
    switch (bson_iter_type(&iter)) {
    case BSON_TYPE_INT32: return bson_iter_int32(&iter);
    case BSON_TYPE_INT64: return utils::clampInt64ToInt32(bson_iter_int64(&iter));
    case BSON_TYPE_DOUBLE: return utils::clampToInt32(bson_iter_double(&iter));
    default: return defaultValue;
    }
}

long long BSONObj::getInt64Field(const std::string& name, long long defaultValue) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter))
        return defaultValue;
    switch (bson_iter_type(&iter)) {
    case BSON_TYPE_INT32: return bson_iter_int32(&iter);
    case BSON_TYPE_INT64: return bson_iter_int64(&iter);
    case BSON_TYPE_DOUBLE: return utils::clampToInt64(bson_iter_double(&iter));
    default: return defaultValue;
    }
}

double BSONObj::getDoubleField(const std::string& name, double defaultValue) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter) || !isNumber(bson_iter_type(&iter)))
        return defaultValue;
    // Converts int32 and int64 to double. A large int64 can lose precision, e.g. 2^53+1 reads back
    // as 2^53.
    return bson_iter_as_double(&iter);
}

bool BSONObj::getBoolField(const std::string& name, bool defaultValue) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter) || !BSON_ITER_HOLDS_BOOL(&iter))
        return defaultValue;
    return bson_iter_bool(&iter);
}

bool BSONObj::isObjectField(const std::string& name) const
{
    bson_iter_t iter;
    return findField(document(), name, &iter) && BSON_ITER_HOLDS_DOCUMENT(&iter);
}

BSONObj BSONObj::getObjectField(const std::string& name) const
{
    bson_iter_t iter;
    if (!findField(document(), name, &iter) || !BSON_ITER_HOLDS_DOCUMENT(&iter))
        return BSONObj();
    uint32_t length = 0;
    const uint8_t* data = nullptr;
    // data points into this document's buffer, so it is copied with bson_new_from_data before
    // adopt takes ownership.
    bson_iter_document(&iter, &length, &data);
    return adopt(bson_new_from_data(data, length));
}

std::string BSONObj::jsonString() const
{
    size_t length = 0;
    // libbson allocates the text, so it must be released with bson_free once copied.
    char* json = bson_as_relaxed_extended_json(document(), &length);
    if (!json)
        return std::string();
    std::string text(json, length);
    bson_free(json);
    return text;
}

bool BSONObj::operator==(const BSONObj& other) const
{
    // bson_equal compares the raw bytes, so the same fields in another order, or 1 as int32 versus
    // int64, are not equal.
    return bson_equal(document(), other.document());
}

} // namespace bson
