#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A shelf of the catalogue: the books of one language under one name. A plain value that
// nothing changes once it is loaded.
struct SectionEntity {
    int id = 0;
    QString name;     // as the service sends it; shown untranslated
    QString language; // the service's text for the language ("کوردی", "عەرەبی"); the home page groups by it
    bool locked = false;
    int orderSection = 0;
    int booksCount = 0;
};

// One picture of the home page's slider.
struct SliderEntity {
    QString link; // address of the image
};

// What the catalogue's one load gives: the sections in the order to show them, and the
// slider pictures.
struct SectionCatalogue {
    QList<SectionEntity> sections;
    QList<SliderEntity> sliders;
};

// A section as the service sends it and the cache keeps it:
// {"id", "name", "language", "locked", "orderSection", "books_count"}. All six keys are
// required; numbers with a fraction are cut to their whole part, and "locked" is true exactly
// when that whole part is 1. It is written back with integers and "locked" as 1 or 0.
struct SectionModel {
    int id = 0;
    QString name;
    QString language;
    bool locked = false;
    int orderSection = 0;
    int booksCount = 0;

    // Throws std::runtime_error when a key is missing or holds a value of another type.
    static SectionModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const SectionModel &) const = default;
};

// A slider picture as the cache keeps it: {"link": text}. (The service sends the bare links.)
struct SliderModel {
    QString link;

    // Throws std::runtime_error when "link" is missing or not a text.
    static SliderModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const SliderModel &) const = default;
};

struct SectionModelToEnityt {
    static SectionEntity toEntity(const SectionModel &model)
    {
        return {model.id, model.name, model.language, model.locked, model.orderSection, model.booksCount};
    }
};

struct SectionEntityToModel {
    static SectionModel toModel(const SectionEntity &entity)
    {
        return {entity.id, entity.name, entity.language, entity.locked, entity.orderSection, entity.booksCount};
    }
};

struct SliderModelToEntity {
    static SliderEntity toEntity(const SliderModel &model) { return {model.link}; }
};

struct SliderEntityToModel {
    static SliderModel toModel(const SliderEntity &entity) { return {entity.link}; }
};
