// A small ordered JSON value for building the service's answers.
//
// QJsonObject sorts its keys and writes 12.0 as 12; the answers here keep keys in the order the
// records are documented and can write numbers with a fraction, the way the real service
// sometimes does.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class Json
{
public:
    enum class Kind { Null, Bool, Int, Fraction, Text, Array, Object };

    Json() = default; // null
    Json(std::nullptr_t) {}
    Json(bool b) : kind_(Kind::Bool), int_(b ? 1 : 0) {}
    Json(int v) : kind_(Kind::Int), int_(v) {}
    Json(long v) : kind_(Kind::Int), int_(v) {}
    Json(long long v) : kind_(Kind::Int), int_(v) {}
    Json(const char *s) : kind_(Kind::Text), text_(QString::fromUtf8(s)) {}
    Json(const QString &s) : kind_(Kind::Text), text_(s) {}

    // An integral value written with a fraction ("12.0").
    static Json withFraction(long long v);
    static Json array(std::vector<Json> items = {});
    static Json object();

    Kind kind() const { return kind_; }

    // Objects: appends a key (keys are written in insertion order).
    Json &set(const QString &key, Json value);
    // Arrays: appends an element.
    Json &push(Json value);
    std::size_t size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }

    std::string dump() const;

private:
    void write(std::string &out) const;

    Kind kind_ = Kind::Null;
    long long int_ = 0;
    QString text_;
    std::vector<Json> items_;
    std::vector<std::pair<QString, Json>> members_;
};

// Escapes one text as a JSON string literal, UTF-8 encoded.
void appendJsonString(std::string &out, const QString &text);
