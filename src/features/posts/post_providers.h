#pragma once

#include "features/posts/post_notifier.h"
#include "features/posts/post_records.h"

class PostLocalDataSource;
class PostRemoteDataSource;
class PostRepository;
class ValueProvider;

// Registry entries of the posts; each is created on first use and lives for the process.
PostRemoteDataSource *postRemoteDataSourceProvider();
PostLocalDataSource *postLocalDataSourceProvider();
PostRepository *postRepositoryProvider();
// The feed. Its one load starts when the posts page first shows it (not when a single post
// opened from a link reacts through it).
PostNotifier *postNotifierProvider();
// The new books; the sub-page starts its one load when it is first shown.
NewBooksNotifier *newBooksNotifierProvider();
// Which sub-page of the posts tab is shown: 0 the new posts, 1 the new books. Kept while the
// program runs.
ValueProvider *selectedPageProvider();
