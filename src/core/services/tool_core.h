#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The decisions behind the shared UI helpers (QML `ToolCore`); the QML `Tool` singleton draws them.
class ToolCore : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ToolCore)
    QML_SINGLETON
public:
    using QObject::QObject;

    // The picture of a message dialog: "cross" for an error, else "check" for a success, else
    // "warning"; empty when none is asked for.
    Q_INVOKABLE static QString dialogPicture(bool error, bool success, bool warning);
    // The gallery's order: the chosen picture first, then the others in their order.
    Q_INVOKABLE static QStringList galleryOrder(const QStringList &links, int start);
    // A text cut into runs of plain text and web links: [{text, link: bool}, …].
    Q_INVOKABLE static QVariantList linkRuns(const QString &text);
    // The web links of a text, in their order: each one a stop of the keyboard.
    Q_INVOKABLE static QStringList links(const QString &text);
    // The rich text (Text.RichText) of LinkText: plain runs in light grey for side 2, else white
    // on dark and black on light (size 16 before a link, the default size after the last one);
    // links blue, size 16, underlined.
    Q_INVOKABLE static QString linkRichText(const QString &text, int side, bool dark);
    // The address of one of the program's pictures drawn in one colour (TintedIcon). The colour
    // is written here, not by QML: Qt 6.4's compiled bindings could crash turning a colour into
    // text while its item was being made.
    Q_INVOKABLE static QString tintedSource(const QString &name, const QColor &color);
    // What a screen reader calls a dialog or a sheet (a Popup): its `title`, else its question
    // (`text`), else the first text it shows, in plain words.
    Q_INVOKABLE static QString dialogName(QObject *popup);
    // Tells a screen reader the keyboard is on `item` though the window's focus stays where it is
    // (the choice under the arrows in an open drop-down, whose field keeps the keys).
    Q_INVOKABLE static void tellFocus(QObject *item);
    // Opens a local file with the desktop's application for its type; false when refused.
    Q_INVOKABLE static bool openFile(const QString &path);
};
