#pragma once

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
