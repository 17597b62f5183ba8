// The answers the posts page and the new books read: the first page of the feed ("getPosts":
// {"data", "total", "current_page"}), one post opened by its link ("findPostById") and the
// newest books ("getBooks" with "new": a bare array). bytes -> JSON -> the reader, as the
// program reads them; a refusal is a std::exception, which the caller turns into its error
// state. Posts are kept in "cached_posts" and the new books in "cached_new_books": what is read
// must read back from its cached form equal.

#include "support/book_checks.h"

#include "core/json/json_read.h"
#include "features/posts/post_records.h"
#include "features/posts/post_repository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    QJsonObject answer;
    if (Fuzz::read([&] { answer = JsonRead::parseObject(bytes, "getPosts"); })) {
        Fuzz::read([&] {
            const PostFeedPage page = PostRepositoryImpl::readFirstPage(answer);
            QList<PostModel> posts;
            for (const PostPtr &post : page.posts)
                posts.append(PostEntityToModel::toModel(*post));
            Fuzz::checkCachedForm(posts, "cached_posts");
        });
        Fuzz::read([&] { Fuzz::checkCachedForm(QList<PostModel>{PostModel::fromJson(answer)}, "findPostById"); });
        return 0;
    }
    Fuzz::read([&] { Fuzz::checkCachedBooks(BookModel::listFromJson(JsonRead::parseArray(bytes, "new books"))); });
    return 0;
}
