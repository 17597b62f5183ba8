#pragma once

#include "features/support/support_notifier.h"
#include "features/support/support_records.h"

class AddChatUseCase;
class CreateSupportUseCase;
class GetChatUseCase;
class GetNewChatUseCase;
class GetOlderChatUseCase;
class GetSupportUseCase;
class SupportLocalDataSource;
class SupportRemoteDataSource;
class SupportRepository;

// Registry entries of the support desk; each is created on first use.
SupportRemoteDataSource *supportRemoteDataSourceProvider();
SupportLocalDataSource *supportLocalDataSourceProvider();
SupportRepository *supportRepositoryProvider();
CreateSupportUseCase *createSupportProvider();
GetSupportUseCase *getSupportProvider();
GetChatUseCase *getChatProvider();
GetNewChatUseCase *getNewChatProvider();
GetOlderChatUseCase *getOlderChatProvider();
AddChatUseCase *addChatProvider();
// The tickets and chats of the process. Its list is fetched when it is first used.
SupportNotifier *supportNotifierProvider();
