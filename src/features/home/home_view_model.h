#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "features/sections/section_records.h"

class SectionNotifier;

// The home page's state: what to show (placeholders, the catalogue or the no-data text), the
// sections grouped by language, the slider's pictures, and the sizes that follow the window.
class HomeViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY changed)
    // Whether the catalogue's state holder is followed: until then (the window's first frame) the
    // page shows no placeholder either.
    Q_PROPERTY(bool started READ started NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(int pieceCount READ pieceCount NOTIFY changed)
    Q_PROPERTY(QStringList sliderLinks READ sliderLinks NOTIFY changed)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal sliderFraction READ sliderFraction NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal placeholderSliderFraction READ placeholderSliderFraction NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal searchBoxWidth READ searchBoxWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool cardsFlow READ cardsFlow NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(qreal groupIndent READ groupIndent NOTIFY windowWidthChanged)
    Q_PROPERTY(int currentSlide READ currentSlide WRITE setCurrentSlide NOTIFY currentSlideChanged)
    Q_PROPERTY(
        int currentPlaceholder READ currentPlaceholder WRITE setCurrentPlaceholder NOTIFY currentPlaceholderChanged)
public:
    enum class View { Placeholder, Catalogue, NoData };
    Q_ENUM(View)

    explicit HomeViewModel(QObject *parent = nullptr);
    // For tests: a view model over a given state holder.
    explicit HomeViewModel(SectionNotifier *sections, QObject *parent = nullptr);

    View view() const;
    bool started() const { return m_sections != nullptr; }
    // The groups: {language, sections: [{id, name, booksCount}], pieces}. The page makes the
    // cards a piece at a time (a frame each), so that a long catalogue never holds up the window:
    // pieces are [{order, first, sections}], `order` counting the pieces of all groups from 0 and
    // `first` the index of the piece's first section in its group.
    QVariantList groups() const;
    int pieceCount() const;
    // At most two cards share a line: a piece of an even number of cards ends with its line.
    static constexpr int kCardsPerPiece = 10;
    QStringList sliderLinks() const;

    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    qreal sliderFraction() const { return sliderFractionFor(m_width); }
    qreal placeholderSliderFraction() const { return placeholderSliderFractionFor(m_width); }
    qreal searchBoxWidth() const { return searchBoxWidthFor(m_width); }
    bool cardsFlow() const { return cardsFlowFor(m_width); }
    qreal cardWidth() const { return cardWidthFor(m_width); }
    qreal groupIndent() const { return groupIndentFor(m_width); }

    int currentSlide() const { return m_currentSlide; }
    void setCurrentSlide(int index);
    int currentPlaceholder() const { return m_currentPlaceholder; }
    void setCurrentPlaceholder(int index);

    // The rules that follow the window's width.
    static qreal sliderFractionFor(qreal width);
    static qreal placeholderSliderFractionFor(qreal width);
    static qreal searchBoxWidthFor(qreal width);
    static bool cardsFlowFor(qreal width);
    // 0 means the full width (cards stacked one per line).
    static qreal cardWidthFor(qreal width);
    static qreal groupIndentFor(qreal width);

    // Sections grouped under their language text, in the order each language first occurs;
    // sections keep their order within a group.
    static QList<std::pair<QString, QList<SectionEntity>>>
    groupSectionsByLanguage(const QList<SectionEntity> &sections);

Q_SIGNALS:
    void changed();
    void windowWidthChanged();
    void currentSlideChanged();
    void currentPlaceholderChanged();
    // The local library's state changed (a download, a deletion, a read mark).
    void libraryChanged();

private:
    void follow(SectionNotifier *sections);
    // Until the first frame is shown (see the constructor), none: the page shows placeholders.
    SectionNotifier *m_sections = nullptr;
    qreal m_width = 0;
    int m_currentSlide = 0;
    int m_currentPlaceholder = 0;
};
