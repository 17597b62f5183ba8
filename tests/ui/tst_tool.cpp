/*
 * Checks the tool helpers at two levels: plain C++ calls for picture choice, gallery order, link
 * splitting, rich text and colour contrast, then the same behaviour seen through QML items in a
 * running engine. Table-driven slots take their rows from the slot of the same name ending in
 * `_data`, which Qt Test calls first; the test body then runs once per row. The QML tests share no
 * state: each builds its own `TestEnv`, then a `QmlHarness`, and goes on only when `ui.loaded()`
 * holds. From there they either run script in the root window or build a component on the
 * harness's engine, and read the outcome back through properties.
 */
#include "core/services/themes.h"
#include "core/services/tool_core.h"
#include "support/qml_harness.h"
#include "support/testenv.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

namespace {
// `over` laid on `under` by its alpha.
QColor laid(const QColor &over, const QColor &under)
{
    // Each channel is a weighted mean: white at alpha 0.3 on black gives 0.3 in red, green and
    // blue. The result is opaque, and the alpha of `under` plays no part, so `under` has to be a
    // solid colour.
    const float a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a), over.greenF() * a + under.greenF() * (1 - a),
                            over.blueF() * a + under.blueF() * (1 - a));
}
} // namespace

class TestTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogPicture_data()
    {
        // Column names and types must match the QFETCH calls in the test body, and the values in
        // each row follow the order in which the columns are added.
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("picture");
        QTest::newRow("none") << false << false << false << "";
        // The rows set losing flags along with the winning one, so they pin the order error,
        // success, warning and not just the mapping of a single flag.
        QTest::newRow("error wins over success") << true << true << false << "cross";
        QTest::newRow("error wins over all") << true << true << true << "cross";
        QTest::newRow("success wins over warning") << false << true << true << "check";
        QTest::newRow("warning") << false << false << true << "warning";
    }
    void dialogPicture()
    {
        QFETCH(bool, error);
        QFETCH(bool, success);
        QFETCH(bool, warning);
        // QTEST compares with the current row's "picture" column itself, which is why that column
        // has no QFETCH.
        QTEST(ToolCore::dialogPicture(error, success, warning), "picture");
    }

    void galleryOrder_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("order");
        // The chosen entry moves to the front and the others keep their order. This is not a
        // rotation, which would give "c d e a b".
        QTest::newRow("third of five") << 2 << "c a b d e";
        QTest::newRow("first") << 0 << "a b c d e";
        QTest::newRow("last") << 4 << "e a b c d";
        QTest::newRow("out of range keeps the order") << 9 << "a b c d e";
    }
    void galleryOrder()
    {
        QFETCH(int, start);
        const QStringList links{"a", "b", "c", "d", "e"};
        // Joined into one string, so a lost, doubled or misplaced link all show up in a single
        // comparison.
        QTEST(ToolCore::galleryOrder(links, start).join(QLatin1Char(' ')), "order");
    }

    void linkRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs"); // plain runs as "p:…", links as "l:…", joined with |
        QTest::newRow("no link") << "هیچ لینکێک نییە"
                                 << "p:هیچ لینکێک نییە";
        // The scheme is matched without regard to case, but the link text comes back as typed. The
        // spaces on both sides stay in the plain runs, so the runs put together give the input
        // again.
        QTest::newRow("capitals") << "سەردان HTTPS://Example.org/A بکە"
                                  << "p:سەردان |l:HTTPS://Example.org/A|p: بکە";
        // No empty plain run appears before a link that opens the text or after one that ends it;
        // the single space between the two links is a run of its own.
        QTest::newRow("two links, nothing after") << "http://a.b/x https://c.d"
                                                  << "l:http://a.b/x|p: |l:https://c.d";
        // "httpx" begins with "http", so matching that prefix alone would wrongly make a link
        // here.
        QTest::newRow("not a link") << "ftp://x.y and httpx://z"
                                    << "p:ftp://x.y and httpx://z";
    }
    void linkRuns()
    {
        QFETCH(QString, text);
        QStringList runs;
        for (const QVariant &run : ToolCore::linkRuns(text)) {
            const QVariantMap m = run.toMap();
            // A run is a map with "text" and "link". The prefix written here makes the kind of
            // each run part of the compared string.
            runs << (m.value(QStringLiteral("link")).toBool() ? QStringLiteral("l:") : QStringLiteral("p:")) +
                        m.value(QStringLiteral("text")).toString();
        }
        QTEST(runs.join(QLatin1Char('|')), "runs");
    }

    // Any white space ends a link, not only the ASCII space; letters of any script do not.
    void linkEnds_data()
    {
        QTest::addColumn<QString>("separator");
        // Each separator is a single UTF-16 unit, so one QChar can hold it when the row is built.
        const QList<std::pair<const char *, char16_t>> separators{
            {"tab", U'\t'},
            {"line feed", U'\n'},
            {"carriage return", U'\r'},
            {"form feed", U'\f'},
            {"no-break space", 0x00A0},
            {"ogham space", 0x1680},
            {"en quad", 0x2000},
            {"four-per-em space", 0x2005},
            {"hair space", 0x200A},
            {"line separator", 0x2028},
            {"paragraph separator", 0x2029},
            {"narrow no-break space", 0x202F},
            {"medium mathematical space", 0x205F},
            {"ideographic space", 0x3000},
            {"zero-width no-break space", 0xFEFF},
        };
        for (const auto &[name, separator] : separators)
            QTest::newRow(name) << QString(QChar(separator));
    }
    void linkEnds()
    {
        QFETCH(QString, separator);
        // Expected are the plain text with its space, the link, and a plain run that begins with
        // the separator. The Kurdish letters in the path check that the link is not cut at the
        // first non-ASCII character.
        const QVariantList runs =
            ToolCore::linkRuns(QStringLiteral("بڕۆ https://a.b/کتێب") + separator + QStringLiteral("next"));
        // A failed QCOMPARE leaves the test, so the count has to be checked before `at(1)` and
        // `at(2)` are used.
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs.at(1).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("https://a.b/کتێب"));
        QVERIFY(runs.at(1).toMap().value(QStringLiteral("link")).toBool());
        // The separator is kept at the head of the following run, not swallowed with the end of
        // the link.
        QCOMPARE(runs.at(2).toMap().value(QStringLiteral("text")).toString(), separator + QStringLiteral("next"));
        QVERIFY(!runs.at(2).toMap().value(QStringLiteral("link")).toBool());
    }

    // Text and links read at 4.5:1 on what they are drawn on, icons and controls at 3:1, in
    // both themes.
    void themeColoursStandOutFromTheirBackgrounds_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least");
        for (const bool dark : {false, true}) {
            const ThemeData &theme = dark ? darkTheme() : lightTheme();
            const QColor page = theme.scaffoldBackground;
            // The settings page's panels: a light grey, or the scheme's primary at 30 % on the page.
            QColor tint = theme.scheme.primary;
            // `tint` is a copy, so the theme's own primary colour keeps its alpha. Only the dark
            // panel uses it, flattened onto the page by `laid` so that the contrast is measured
            // against a solid colour.
            tint.setAlphaF(0.3f);
            const QColor panel = dark ? laid(tint, page) : QColor(0xFFEEEEEE);
            const char *name = dark ? "dark" : "light";
            // The return type is spelled out because the rows are filled through the returned
            // reference; a deduced type would be a value, and QTestData cannot be copied. The
            // theme's name in the tag keeps the light and dark rows apart.
            const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what); };
            row("text on the page") << CustomTheme::black(dark) << page << 4.5;
            row("text and icons on a panel") << CustomTheme::black(dark) << panel << 4.5;
            row("a link on the page") << CustomTheme::link(dark) << page << 4.5;
            row("a switch turned on") << CustomTheme::switchOn(dark) << panel << 3.0;
            row("the outline of a switch turned off") << CustomTheme::switchOff(dark) << panel << 3.0;
        }
    }
    void themeColoursStandOutFromTheirBackgrounds()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, least);
        const double ratio = contrastRatio(foreground, background);
        // The check uses the unrounded ratio while the message shows two decimals, so 4.496 fails
        // against 4.5 and is printed as 4.50.
        QVERIFY2(
            ratio >= least,
            qPrintable(QStringLiteral("%1 on %2: %3").arg(foreground.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }
    void contrastRatioFollowsTheStandardsFigures()
    {
        // Ratios are compared in whole hundredths to avoid floating-point noise. Black on white is
        // (1 + 0.05) / (0 + 0.05) = 21, hence 2100.
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
        // A grey just above the 4.5 limit, at 4.54, where a small error in the luminance formula
        // would show.
        QCOMPARE(qRound(contrastRatio(QColor(0xFF767676), Qt::white) * 100), 454);
        // The ratio does not depend on which colour comes first, so the theme rows need not care
        // about lightness when naming foreground and background.
        QCOMPARE(contrastRatio(Qt::white, Qt::black), contrastRatio(Qt::black, Qt::white));
    }

    void linkRichText()
    {
        // The input has markup characters, a link in capitals and a tail. `<b>` must come out
        // escaped or it would act as a tag, and 16px is set on the runs up to and including the
        // link but not on the tail.
        const QString html = ToolCore::linkRichText(QStringLiteral("a <b> HTTP://X.Y/z tail"), 0, true);
        QCOMPARE(html,
                 QStringLiteral("<span style=\"color:white; font-size:16px\">a &lt;b&gt; </span>"
                                "<a href=\"HTTP://X.Y/z\"><span style=\"color:#8ab4f8; text-decoration:underline; "
                                "font-size:16px\">HTTP://X.Y/z</span></a>"
                                "<span style=\"color:white\"> tail</span>"));
        // Without a link nothing gets the 16px size. With the last argument false, the text colour
        // depends on the second one: #F5F5F5 for 2 here, black for 0 below.
        QCOMPARE(ToolCore::linkRichText(QStringLiteral("no link"), 2, false),
                 QStringLiteral("<span style=\"color:#F5F5F5\">no link</span>"));
        QCOMPARE(ToolCore::linkRichText(QStringLiteral("x"), 0, false),
                 QStringLiteral("<span style=\"color:black\">x</span>"));
    }

    // The runs are drawn at their sizes: up to the last link at 16, after it at the text's own size.
    void linkTextSizes()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        // Makes a `LinkText` in the root window, reads its implicit height and destroys it again,
        // so the measurements don't affect each other. `content` is pasted between single quotes
        // in the script and must not hold a quote, a backslash or a line break.
        const auto height = [&ui](int pixelSize, const QString &content) {
            return ui
                .run(QStringLiteral("const t = Qt.createQmlObject('import Tovrel; LinkText { font.pixelSize: %1 }', "
                                    "root.contentItem); t.content = %2; const h = t.implicitHeight; t.destroy(); "
                                    "return h")
                         .arg(pixelSize)
                         .arg(QStringLiteral("'") + content + QStringLiteral("'")))
                .toReal();
        };
        const qreal at16 = height(16, QStringLiteral("go http://x.y/a"));
        const qreal at40 = height(40, QStringLiteral("go"));
        // Makes the comparisons below mean something: if the font size had no effect, both heights
        // would be equal and those checks would pass anyway. 40 against 16 is a factor of 2.5, so
        // more than double is expected.
        QVERIFY2(at40 > 2 * at16, qPrintable(QStringLiteral("%1 against %2").arg(at40).arg(at16)));
        // All before the link and the link itself: 16, whatever the text's size.
        QCOMPARE(height(40, QStringLiteral("go http://x.y/a")), at16);
        // A run after the last link: the text's own size.
        QCOMPARE(height(40, QStringLiteral("go http://x.y/a go")), at40);
        // Given no width, the text keeps to one line.
        QCOMPARE(height(40, QStringLiteral("go go go go go go go go go go")), at40);
    }

    // ComponentLoader makes the components of a file with bound components (Loader refuses them
    // on Qt 6.4) and sizes like Loader.
    void componentLoader()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QQmlComponent component(&ui.engine());
        component.setData(R"(pragma ComponentBehavior: Bound
import QtQuick
import Tovrel
Item {
    id: root
    property int side: 30
    property int made: 0
    ComponentLoader { objectName: "unsized"; sourceComponent: box; onLoaded: root.made++ }
    ComponentLoader { objectName: "given"; width: 100; sourceComponent: box }
    Component {
        id: box
        Rectangle { implicitWidth: root.side; implicitHeight: root.side * 2 }
    }
})",
                          QUrl(QStringLiteral("qrc:/Tovrel/tests/loader.qml")));
        // An object made by `create()` without a parent belongs to the caller. Declared after
        // `ui`, it is destroyed before the engine it lives in.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *unsized = root->findChild<QQuickItem *>(QStringLiteral("unsized"));
        auto *given = root->findChild<QQuickItem *>(QStringLiteral("given"));
        QVERIFY(unsized && given);
        // Two items exist by now, but only the "unsized" loader has an `onLoaded` handler, so the
        // count is 1.
        QCOMPARE(root->property("made").toInt(), 1);

        // Not given a size, the loader takes the item's.
        QCOMPARE(unsized->size(), QSizeF(30, 60));
        // A given width goes to the item; the loader still reports the item's own wish.
        auto *givenItem = given->property("item").value<QQuickItem *>();
        QVERIFY(givenItem);
        QCOMPARE(givenItem->width(), 100.0);
        QCOMPARE(given->height(), 60.0);
        QCOMPARE(given->implicitWidth(), 30.0);
        // The change reaches the box through its bindings: 40 wide and 80 high. The loader without
        // a size follows, while the width given to the other one still holds.
        root->setProperty("side", 40);
        QCOMPARE(unsized->size(), QSizeF(40, 80));
        QCOMPARE(givenItem->width(), 100.0);
        given->setWidth(120);
        QCOMPARE(givenItem->width(), 120.0);

        // Turned off and on: the item goes, and a new one is made.
        QPointer<QQuickItem> first = unsized->property("item").value<QQuickItem *>();
        // `item` must be empty at once, but the old object may be deleted a little later. The
        // QPointer turns null on deletion, so the test can wait for that without touching a dead
        // object.
        unsized->setProperty("active", false);
        QVERIFY(!unsized->property("item").value<QQuickItem *>());
        QTRY_VERIFY(!first);
        unsized->setProperty("active", true);
        QVERIFY(unsized->property("item").value<QQuickItem *>());
        QCOMPARE(root->property("made").toInt(), 2);
    }

    // A loader's item from a file beside the declaring one: the file is read only when the item is
    // first wanted, gets its required properties, and gives way to `sourceComponent` when the
    // source is cleared.
    void componentLoaderFromAFile()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        QTemporaryDir folder;
        // The file is closed when the lambda returns, so its text is on disk before the engine
        // reads it.
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        // `label` is required, so the item cannot be made unless the loader passes it at creation.
        // Binding `objectName` to it lets the test read back the value that arrived.
        write(QStringLiteral("Part.qml"), R"(import QtQuick
Rectangle { required property string label; objectName: label; implicitWidth: 20; implicitHeight: 10 })");
        write(QStringLiteral("Broken.qml"), "import QtQuick\nRectangle { width: }\n");
        write(QStringLiteral("loader.qml"), R"(import QtQuick
import Tovrel
Item {
    property string file: ""
    ComponentLoader {
        objectName: "loader"
        source: parent.file
        sourceComponent: fallback
        properties: ({ label: "fromFile" })
    }
    Component { id: fallback; Item { objectName: "fallback" } }
})");
        // Loaded from its place in the folder, so the bare name "Part.qml" set below resolves to
        // the file beside it.
        QQmlComponent component(&ui.engine(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("loader.qml"))));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *loader = root->findChild<QQuickItem *>(QStringLiteral("loader"));
        // Asks the loader anew on each call, since every change of source replaces the item and a
        // stored pointer would go stale.
        const auto item = [loader] { return loader->property("item").value<QQuickItem *>(); };
        QCOMPARE(item()->objectName(), QStringLiteral("fallback"));

        // `sourceComponent` stays set throughout; a file named in `source` takes precedence over
        // it.
        root->setProperty("file", QStringLiteral("Part.qml"));
        QVERIFY(item());
        QCOMPARE(item()->objectName(), QStringLiteral("fromFile"));
        QCOMPARE(loader->size(), QSizeF(20, 10));

        root->setProperty("file", QString());
        QCOMPARE(item()->objectName(), QStringLiteral("fallback"));

        // A file that does not compile: a warning, and no item.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Broken\\.qml")));
        // The expected warning has to be announced before this line triggers it, and the test
        // fails if it never comes.
        root->setProperty("file", QStringLiteral("Broken.qml"));
        // A broken file does not bring back the fallback, even though `sourceComponent` is still
        // set.
        QVERIFY(!item());
    }

    // The helpers as pages call them, in the real root window.
    void dialogsInTheWindow()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());

        // Both flags are set, so the dialog must follow the same precedence as
        // `ToolCore::dialogPicture` and show the cross.
        ui.run(QStringLiteral("Tool.quickDialog('x', { error: true, success: true })"));
        QObject *picture = ui.find(QStringLiteral("dialogPicture"));
        QVERIFY(picture);
        QVERIFY(picture->property("source").toString().endsWith(QStringLiteral("/cross.png")));

        // popLoading with no loading dialog open closes nothing, not the message dialog, not a page.
        ui.run(QStringLiteral("Tool.navigate(Qt.createQmlObject('import QtQuick; Item {}', root))"));
        // The first page and the one just pushed. The message dialog is still open and is counted
        // apart, in `_dialogs`.
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
        ui.run(QStringLiteral("Tool.popLoading()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);

        // With a loading dialog open, popLoading closes it and only it.
        ui.run(QStringLiteral("Tool.loadingDialog()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 2);
        ui.run(QStringLiteral("Tool.popLoading()"));
        // Waits, because the dialog may leave the list some time after `popLoading` returns. The
        // one that remains is the message dialog.
        QTRY_COMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QVERIFY(ui.run(QStringLiteral("return Tool.alertKey === null")).toBool());
        // A second call, now that the loading dialog is gone, must again leave the message dialog
        // and both pages alone.
        ui.run(QStringLiteral("Tool.popLoading()"));
        QCOMPARE(ui.run(QStringLiteral("return Tool._dialogs.length")).toInt(), 1);
        QCOMPARE(ui.run(QStringLiteral("return Tool.stack.depth")).toInt(), 2);
    }

    void galleryStartsAtTheChosenPicture()
    {
        TestEnv env;
        QmlHarness ui;
        QVERIFY(ui.loaded());
        ui.run(QStringLiteral("Tool.showImageDialogList(['qrc:/a', 'qrc:/b', 'qrc:/c', 'qrc:/d', 'qrc:/e'], 2)"));
        QObject *counter = ui.find(QStringLiteral("galleryCounter"));
        QVERIFY(counter);
        // Index 2 was asked for, yet the counter starts at 1: it counts positions in the reordered
        // list, not in the list passed in.
        QCOMPARE(counter->property("text").toString(), QStringLiteral("1/5"));
        QObject *pager = ui.find(QStringLiteral("galleryPager"));
        QVERIFY(pager);
        // The same order as the "third of five" row of `galleryOrder`, here as it reaches the
        // pager.
        QCOMPARE(pager->property("model").toStringList(),
                 QStringList({"qrc:/c", "qrc:/a", "qrc:/b", "qrc:/d", "qrc:/e"}));
        // `turnTo` counts from 0 and the counter from 1, so 3 shows as "4/5". The check waits in
        // case the page turn takes time.
        ui.run(QStringLiteral("Tool._dialogs[0].turnTo(3)"));
        QTRY_COMPARE(counter->property("text").toString(), QStringLiteral("4/5"));
    }
};

// Supplies `main` with an application object, which the QML tests need. The moc include after it
// is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTool)
#include "tst_tool.moc"
