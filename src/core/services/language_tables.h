#pragma once
#include <QList>
#include <QString>

// One row of the translation tables: the Kurdish wording (the key of every table)
// with its English and Arabic texts. Rows are in table order.
struct LanguageRow {
    QString key;
    QString english;
    QString arabic;
};

// All rows, built once on first use.
const QList<LanguageRow> &languageRows();
