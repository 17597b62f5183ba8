/*
 * Builds a tree of JSON values and writes it as compact text without spaces. The kind of a node
 * decides which of its fields counts: the integer, the text, the items or the members. dump()
 * passes one output string down through the recursive write(), so nested values append in place.
 */
#include "json.h"

#include <cstdio>

Json Json::withFraction(long long v)
{
    // The value stays an integer, so no digits are lost to rounding; write() adds the ".0".
    Json j(v);
    j.kind_ = Kind::Fraction;
    return j;
}

Json Json::array(std::vector<Json> items)
{
    Json j;
    j.kind_ = Kind::Array;
    j.items_ = std::move(items);
    return j;
}

Json Json::object()
{
    Json j;
    j.kind_ = Kind::Object;
    return j;
}

Json &Json::set(const QString &key, Json value)
{
    // Appends without looking for an earlier entry, so a key set twice is written twice.
    members_.emplace_back(key, std::move(value));
    return *this;
}

Json &Json::push(Json value)
{
    items_.push_back(std::move(value));
    return *this;
}

std::string Json::dump() const
{
    std::string out;
    write(out);
    return out;
}

void appendJsonString(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out.push_back('"');
    for (const char c : utf8) {
        // Where char is signed, the UTF-8 bytes from 0x80 up are negative and would pass the
        // control character test below; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void Json::write(std::string &out) const
{
    switch (kind_) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += int_ ? "true" : "false";
        break;
    case Kind::Int:
        out += std::to_string(int_);
        break;
    case Kind::Fraction:
        out += std::to_string(int_) + ".0";
        break;
    case Kind::Text:
        appendJsonString(out, text_);
        break;
    case Kind::Array: {
        out.push_back('[');
        // The comma goes before each item but the first, so an empty array gives [].
        bool first = true;
        for (const Json &item : items_) {
            if (!first)
                out.push_back(',');
            first = false;
            item.write(out);
        }
        out.push_back(']');
        break;
    }
    case Kind::Object: {
        out.push_back('{');
        bool first = true;
        for (const auto &[key, value] : members_) {
            if (!first)
                out.push_back(',');
            first = false;
            appendJsonString(out, key);
            out.push_back(':');
            value.write(out);
        }
        out.push_back('}');
        break;
    }
    }
}
