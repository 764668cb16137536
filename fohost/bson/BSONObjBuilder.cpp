/*
 * Wraps one libbson document that the constructor allocates with bson_new() and the destructor
 * frees, so each builder owns exactly one document and cannot be copied. Every append adds one
 * typed field at the end of that document and returns the builder, so calls chain in field order.
 * obj() hands out a copy made by bson_copy(), so objects already returned do not change when the
 * builder appends more fields.
 */
#include "fohost/bson/BSONObjBuilder.h"

#include <bson/bson.h>

namespace bson {

namespace {

// Key length is passed to libbson explicitly rather than letting it measure the key.
int keyLength(const std::string& name)
{
    return static_cast<int>(name.size());
}

} // namespace

BSONObjBuilder::BSONObjBuilder()
    : m_document(bson_new())
{
}

BSONObjBuilder::~BSONObjBuilder()
{
    bson_destroy(m_document);
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, const std::string& value)
{
    bson_append_utf8(m_document, name.data(), keyLength(name), value.data(), static_cast<int>(value.size()));
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, const char* value)
{
    // A std::string cannot be built from a null pointer, so null becomes an empty UTF-8 value
    // through the string overload.
    return append(name, std::string(value ? value : ""));
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, int value)
{
    bson_append_int32(m_document, name.data(), keyLength(name), value);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, long value)
{
    // long is widened to long long so it always goes through bson_append_int64, whatever width
    // long has on the platform.
    return append(name, static_cast<long long>(value));
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, long long value)
{
    bson_append_int64(m_document, name.data(), keyLength(name), value);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, double value)
{
    bson_append_double(m_document, name.data(), keyLength(name), value);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, bool value)
{
    bson_append_bool(m_document, name.data(), keyLength(name), value);
    return *this;
}

BSONObjBuilder& BSONObjBuilder::append(const std::string& name, const BSONObj& value)
{
    bson_append_document(m_document, name.data(), keyLength(name), value.document());
    return *this;
}

BSONObjBuilder& BSONObjBuilder::appendElements(const BSONObj& other)
{
    bson_iter_t iter;
    // When other's document cannot be iterated, nothing is appended and the builder is returned
    // unchanged.
    if (bson_iter_init(&iter, other.document())) {
        while (bson_iter_next(&iter))
            bson_append_iter(m_document, bson_iter_key(&iter), static_cast<int>(bson_iter_key_len(&iter)), &iter);
    }
    return *this;
}

BSONObj BSONObjBuilder::obj() const
{
    // The builder's document is copied before being passed to BSONObj::adopt, so later appends
    // leave this object unchanged.
    return BSONObj::adopt(bson_copy(m_document));
}

} // namespace bson
