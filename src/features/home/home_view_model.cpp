#include "features/home/home_view_model.h"

#include "core/services/first_frame.h"
#include "features/my_books/my_book_providers.h"
#include "features/sections/section_providers.h"

#include <QVariantMap>

HomeViewModel::HomeViewModel(QObject *parent) : QObject(parent)
{
    // The first frame shows the title and the tab bar: the catalogue's state holder (with its
    // request, the network check, the TLS set-up and the settings store behind it), and with it
    // the loading placeholders, come once that frame is on screen.
    FirstFrame::instance()->after(this, [this] { follow(sectionNotifierProvider()); });
}

HomeViewModel::HomeViewModel(SectionNotifier *sections, QObject *parent) : QObject(parent)
{
    follow(sections);
}

void HomeViewModel::follow(SectionNotifier *sections)
{
    m_sections = sections;
    connect(m_sections, &SectionNotifier::changed, this, &HomeViewModel::changed);
    m_sections->ensureLoaded();
    // Shown again after a load that failed: the sections are asked again.
    m_sections->reloadIfFailed();
    // The home page also follows the local library's state, so that the library loads as soon
    // as the home page is first shown. Nothing on the page shows it, so a change of the library
    // redraws nothing here; it is only passed on as libraryChanged().
    connect(myBookNotifierProvider(), &MyBookNotifier::changed, this, &HomeViewModel::libraryChanged);
    Q_EMIT changed();
}

HomeViewModel::View HomeViewModel::view() const
{
    if (!m_sections)
        return View::Placeholder;
    switch (m_sections->status()) {
    case SectionNotifier::Status::Loading:
        return View::Placeholder;
    case SectionNotifier::Status::Error:
        return View::NoData;
    case SectionNotifier::Status::Data:
        // An empty catalogue also counts as data: the sections themselves are not looked at.
        break;
    }
    return View::Catalogue;
}

QVariantList HomeViewModel::groups() const
{
    QVariantList groups;
    int order = 0;
    if (!m_sections)
        return groups;
    for (const auto &[language, sections] : groupSectionsByLanguage(m_sections->sections())) {
        QVariantList cards;
        for (const SectionEntity &s : sections) {
            cards.append(QVariantMap{{QStringLiteral("id"), s.id},
                                     {QStringLiteral("name"), s.name},
                                     {QStringLiteral("booksCount"), s.booksCount}});
        }
        QVariantList pieces;
        // With 95 cards the pieces start at 0, 40 and 80, and mid() cuts the last one to 15 cards.
        // `order` runs on across groups, so the next group's first piece has order 3 but first 0.
        for (qsizetype first = 0; first < cards.size(); first += kCardsPerPiece) {
            pieces.append(QVariantMap{{QStringLiteral("order"), order++},
                                      {QStringLiteral("first"), int(first)},
                                      {QStringLiteral("sections"), cards.mid(first, kCardsPerPiece)}});
        }
        groups.append(QVariantMap{{QStringLiteral("language"), language},
                                  {QStringLiteral("sections"), cards},
                                  {QStringLiteral("pieces"), pieces}});
    }
    return groups;
}

int HomeViewModel::pieceCount() const
{
    int count = 0;
    if (!m_sections)
        return count;
    // Rounded up per group to agree with the pieces groups() builds: 95 sections give (95 + 39) /
    // 40 = 3. Rounding the overall sum would fall short, since two groups of 10 make two pieces,
    // not one.
    for (const auto &group : groupSectionsByLanguage(m_sections->sections()))
        count += int((group.second.size() + kCardsPerPiece - 1) / kCardsPerPiece);
    return count;
}

QStringList HomeViewModel::sliderLinks() const
{
    QStringList links;
    if (!m_sections)
        return links;
    for (const SliderEntity &slider : m_sections->sliders())
        links << slider.link;
    return links;
}

void HomeViewModel::setWindowWidth(qreal width)
{
    // The tolerance is relative, so a nonzero width always differs from the initial 0 and gets
    // through.
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT windowWidthChanged();
}

void HomeViewModel::setCurrentSlide(int index)
{
    if (index == m_currentSlide)
        return;
    m_currentSlide = index;
    Q_EMIT currentSlideChanged();
}

void HomeViewModel::setCurrentPlaceholder(int index)
{
    if (index == m_currentPlaceholder)
        return;
    m_currentPlaceholder = index;
    Q_EMIT currentPlaceholderChanged();
}

qreal HomeViewModel::sliderFractionFor(qreal width)
{
    if (width >= 900)
        return 0.3;
    if (width >= 500)
        return 0.5;
    return 0.9;
}

qreal HomeViewModel::placeholderSliderFractionFor(qreal width)
{
    return width >= 510 ? 0.5 : 0.9;
}

qreal HomeViewModel::searchBoxWidthFor(qreal width)
{
    return width >= 510 ? width / 2 : width;
}

bool HomeViewModel::cardsFlowFor(qreal width)
{
    return width >= 510;
}

qreal HomeViewModel::cardWidthFor(qreal width)
{
    // At a width of 1000 a card takes 420, so two fit on a line and a third does not.
    return cardsFlowFor(width) ? width * 0.42 : 0;
}

qreal HomeViewModel::groupIndentFor(qreal width)
{
    return width >= 510 ? width * 0.06 : 23;
}

QList<std::pair<QString, QList<SectionEntity>>>
HomeViewModel::groupSectionsByLanguage(const QList<SectionEntity> &sections)
{
    QList<std::pair<QString, QList<SectionEntity>>> groups;
    for (const SectionEntity &section : sections) {
        // Searching the list in order keeps the groups as first seen: languages A, B, A give A
        // with the first and third sections, then B with the second. Language texts must match
        // exactly to share a group.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto &group) { return group.first == section.language; });
        if (it == groups.end())
            groups.append({section.language, {section}});
        else
            it->second.append(section);
    }
    return groups;
}
