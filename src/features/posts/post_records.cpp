/*
 * Converts posts between the service's JSON, the model records and the shared entities the cards
 * show. Reading goes through fromJson and then toEntity; writing goes through toModel and then
 * toOrderedJson or toJson. Pictures go through the same steps with their post and keep their
 * order. A bad value throws out of fromJson, so no half-filled post comes back.
 */
#include "features/posts/post_records.h"

#include "core/json/json_read.h"
#include "core/json/list_limits.h"

namespace {
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kLink("link");
constexpr QLatin1StringView kContent("content");
constexpr QLatin1StringView kViews("views");
constexpr QLatin1StringView kShare("share");
constexpr QLatin1StringView kReact("react");
constexpr QLatin1StringView kImages("images");
} // namespace

PostImageModel PostImageModel::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "post image";
    return {JsonRead::intAt(json, kId, record), JsonRead::textAt(json, kLink, record)};
}

QJsonObject PostImageModel::toJson() const
{
    return {{kId, id}, {kLink, link}};
}

PostModel PostModel::fromJson(const QJsonObject &json)
{
    constexpr const char *record = "post";
    // Fields are read in this order, so when several keys are bad the first one here throws. The
    // picture limit is applied to the raw array, before any picture is converted.
    return {
        .id = JsonRead::intAt(json, kId, record),
        .content = JsonRead::textAt(json, kContent, record),
        .views = JsonRead::intAt(json, kViews, record),
        .share = JsonRead::intAt(json, kShare, record),
        .react = JsonRead::intAt(json, kReact, record),
        .images = fromJsonImage(ListLimits::firstOf(JsonRead::arrayAt(json, kImages, record), ListLimits::kPostPictures,
                                                    "a post's pictures")),
    };
}

OrderedJson PostModel::toOrderedJson() const
{
    return {
        {kId, id},       {kContent, content}, {kViews, views},
        {kShare, share}, {kReact, react},     {kImages, toJsonImage(images)},
    };
}

QJsonObject PostModel::toJson() const
{
    // QJsonObject sorts its keys, so the order made by toOrderedJson() is lost here.
    return toOrderedJson().object();
}

QList<PostImageModel> PostModel::fromJsonImage(const QJsonArray &images)
{
    QList<PostImageModel> list;
    list.reserve(images.size());
    for (const QJsonValue &image : images)
        list.append(PostImageModel::fromJson(JsonRead::toObject(image, "post image")));
    return list;
}

QJsonArray PostModel::toJsonImage(const QList<PostImageModel> &images)
{
    QJsonArray list;
    for (const PostImageModel &image : images)
        list.append(image.toJson());
    return list;
}

PostPtr PostModelToEntity::toEntity(const PostModel &model)
{
    // Posts count as the same only when they are one object, so converting a model twice gives two
    // different posts.
    auto post = std::make_shared<PostEntity>();
    post->id = model.id;
    post->content = model.content;
    post->views = model.views;
    post->share = model.share;
    post->react = model.react;
    post->images.reserve(model.images.size());
    for (const PostImageModel &image : model.images)
        post->images.append(PostImageModelToEntity::toEntity(image));
    return post;
}

PostModel PostEntityToModel::toModel(const PostEntity &entity)
{
    // Filled by position: the values must follow the order of PostModel's fields, and two swapped
    // ints would still compile.
    PostModel model{entity.id, entity.content, entity.views, entity.share, entity.react, {}};
    model.images.reserve(entity.images.size());
    for (const PostImageEntity &image : entity.images)
        model.images.append(PostImageEntityToModel::toModel(image));
    return model;
}
