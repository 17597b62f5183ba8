#pragma once

#include "core/json/json_write.h"
#include "features/books/book_records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

// One picture of a post.
struct PostImageEntity {
    int id = 0;
    QString link; // the picture's address, as the service sends it
};

// A news post of the library. Shared by reference (std::shared_ptr) between the state holder
// that loaded it and every card that shows it: `views` and `react` are changed in place, so a
// card that holds the same post sees the new counts. Two posts are the same only when they are
// the same object.
struct PostEntity {
    int id = 0;
    QString content; // may hold web links
    int views = 0;
    int share = 0; // carried and cached, not shown
    int react = 0;
    QList<PostImageEntity> images; // in display order; may be empty
};

using PostPtr = std::shared_ptr<PostEntity>;
Q_DECLARE_METATYPE(PostPtr)

// A post picture as the service sends it: {"id": number, "link": text}.
struct PostImageModel {
    int id = 0;
    QString link;

    // Throws std::runtime_error when a key is missing or holds a value of another type.
    static PostImageModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const PostImageModel &) const = default;
};

// A post as the service sends it and the cache keeps it: {"id", "content", "views", "share",
// "react", "images"}. Every key is required; numbers with a fraction are cut to their whole
// part. Written back with the keys in that order and whole numbers.
struct PostModel {
    int id = 0;
    QString content;
    int views = 0;
    int share = 0;
    int react = 0;
    QList<PostImageModel> images;

    // Throws std::runtime_error when a key is missing or holds a value of another type.
    static PostModel fromJson(const QJsonObject &json);
    // id, content, views, share, react, images, in that order (the stored feed).
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;
    bool operator==(const PostModel &) const = default;

    // The "images" array read and written picture by picture, in order.
    static QList<PostImageModel> fromJsonImage(const QJsonArray &images);
    static QJsonArray toJsonImage(const QList<PostImageModel> &images);
};

struct PostImageModelToEntity {
    static PostImageEntity toEntity(const PostImageModel &model) { return {model.id, model.link}; }
};

struct PostImageEntityToModel {
    static PostImageModel toModel(const PostImageEntity &entity) { return {entity.id, entity.link}; }
};

struct PostModelToEntity {
    // A new shared post.
    static PostPtr toEntity(const PostModel &model);
};

struct PostEntityToModel {
    static PostModel toModel(const PostEntity &entity);
};

// The first page of the feed: its posts in the service's order, the number of posts on the
// service, and the number of the page delivered.
struct PostFeedPage {
    QList<PostPtr> posts;
    int total = 0;
    int currentPage = 1;
};
