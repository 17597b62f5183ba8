#pragma once

#include <QString>
#include <QStringView>

// Folding of Arabic-script text for searching, so that a title typed with Arabic letters finds
// the same title written with Kurdish ones and the other way round:
//   ي ى ی ێ → ی;  ك ک → ک;  ة ه ھ ە → ه;  أ إ آ ٱ → ا;  ؤ ۆ → و;  ڕ → ر;  ڵ → ل;
//   harakat (U+064B–U+065F, U+0670), tatweel (U+0640), ZWNJ and ZWJ are dropped;
//   Arabic-Indic and Extended Arabic-Indic digits become 0–9.
// Everything else, Latin letters and their case included, stays as it is.
namespace TextFold {

QString fold(QStringView text);

// Whether `text` holds `key`: exactly, or once both are folded. An empty key is held by every text.
bool contains(QStringView text, QStringView key);

} // namespace TextFold
