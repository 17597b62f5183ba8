#pragma once

class SectionLocalDataSource;
class SectionNotifier;
class SectionRemoteDataSource;
class SectionRepository;

// Registry entries of the catalogue's sections; each is created on first use.
SectionRemoteDataSource *sectionRemoteDataSourceProvider();
SectionLocalDataSource *sectionLocalDataSourceProvider();
SectionRepository *sectionRepositoryProvider();
// Starts its one load when it is first used.
SectionNotifier *sectionNotifierProvider();
