#pragma once

#include "features/sections/section_notifier.h"
#include "features/sections/section_records.h"

#include <optional>

class SectionLocalDataSource;
class SectionRemoteDataSource;
class SectionRepository;

// Registry entries of the catalogue's sections; each is created on first use.
SectionRemoteDataSource *sectionRemoteDataSourceProvider();
SectionLocalDataSource *sectionLocalDataSourceProvider();
SectionRepository *sectionRepositoryProvider();
// Starts its one load when it is first used.
SectionNotifier *sectionNotifierProvider();

// The loaded section with that id, or none (not loaded yet, failed, or not in the catalogue).
// The one way other features look a book's section up.
std::optional<SectionEntity> findSection(int id);
