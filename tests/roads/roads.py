"""The roads a reader takes through the program, each by mouse and again by keyboard alone.

A road gets a RoadContext (run_roads.py): ctx.service() starts the stand-in service,
ctx.program(service) the program, and the reader it returns finds controls by role and name in
the current language, presses them with X pointer events or keys, and judges what is on screen,
in the service's request log and on disk.
"""

import json
import os
import sqlite3
import time
import urllib.parse
import urllib.request

from harness import SCREEN_H, RoadFailure

BUTTON = "push button"
TAB = "page tab"  # the four tabs of the window's foot

# Names a reader hears, in Kurdish (the program's first language).
KU = {
    "home": "ماڵەوە",
    "my_books": "کتێبەکانم",
    "posts": "ئاگاداریەکان",
    "settings": "ڕێکخستن",
    "back": "گەڕانەوە",
    "theme": "ڕووکار",
    "download": "داگرتن",
    "reading": "خوێندنەوە",
    "copy_link": "کۆپی لینک",
    "qr": "کۆدی QR",
    "share": "بڵاوکردنەوە",
    "search_books": "گەڕان بۆ کتێبەکان",
    "filter": "فلتەرکردن",
}

SITE = "https://library.tovrel.example"


def expect(condition, message):
    if not condition:
        raise RoadFailure(message)


def settle(seconds=1.0):
    time.sleep(seconds)


def quiet_requests(service, endpoint, seconds=2.0, timeout=20):
    """The requests of one endpoint once no new one came for `seconds`."""
    deadline = time.monotonic() + timeout
    count = len(service.requests(endpoint))
    stable_since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = len(service.requests(endpoint))
        if now != count:
            count, stable_since = now, time.monotonic()
        elif time.monotonic() - stable_since >= seconds:
            break
    return service.requests(endpoint)


def pages_asked(requests):
    return [int(r.get("fields", {}).get("page", "1") or 1) for r in requests]


def open_section(r, name_part):
    r.press(BUTTON, contains=name_part, timeout=30)
    return r.find(BUTTON, KU["search_books"], timeout=20)


def open_book(r, title_part):
    r.press(BUTTON, contains=title_part, timeout=20)
    return r.find(BUTTON, KU["qr"], timeout=20)


# -- a section: its pages, its filter, its search ---------------------------------------------


SECTION_NAMES = {
    "kurdish": {"filter": "فلتەرکردن", "search": "گەڕان بۆ کتێبەکان", "booklets": "نامیلکەکان"},
    "english": {"filter": "Filter", "search": "Search for books", "booklets": "Bookmarks"},
    "arabic": {"filter": "تصفية", "search": "البحث عن الكتب", "booklets": "الإشعارات"},
}


def search_sent(r, service, word):
    """The word typed into the focused search field and sent with Enter: asked of the service."""
    r.type(word)
    r.key("Return")
    searched = r.wait(lambda: [a for a in service.requests("getBooks") if a["fields"].get("search")], 10,
                      "a search asked of the service")
    expect(searched[-1]["fields"].get("search") == word, f"the search asked {searched[-1]['fields']}")


def booklets_asked(r, service):
    """The section of the roads (id 2) filtered to its booklets was asked of the service."""
    filtered = r.wait(lambda: [a for a in service.requests("getBooks") if a["fields"].get("isNamilka") == "1"], 10,
                      "the filtered list asked of the service")
    expect(filtered[0]["fields"].get("section_id") == "2", f"the filter asked {filtered[0]['fields']}")


def road_section(ctx, language="kurdish"):
    """A section scrolled to its end asks each page once, in order; its filter asks the first
    page of the filtered list; its search asks for the typed word within the section."""
    names = SECTION_NAMES[language]
    seed_store(ctx, {"lang": language})
    service = ctx.service()
    r = ctx.program(service)
    r.press(BUTTON, contains="فیقه و پەرستش", timeout=30)
    r.find(BUTTON, names["search"], timeout=20)
    for _ in range(30):
        before = len(service.requests("getBooks"))
        r.wheel(640, 500, 10)
        settle(0.8)
        if len(quiet_requests(service, "getBooks", seconds=1.0)) == before and before >= 5:
            break
    asked = service.requests("getBooks")
    expect(asked[0]["fields"].get("pinned") == "1", f"the section's first request was {asked[0]['fields']}")
    pages = [int(a["fields"].get("page", "1")) for a in asked[1:]]
    expect(pages == list(range(2, 2 + len(pages))) and len(pages) == 4,
           f"scrolled to its end, the section of 45 books asked for pages {pages} after its first")

    r.press(BUTTON, names["filter"])
    sheet = r.find("dialog", timeout=8)
    r.click(r.find("check box", names["booklets"], within=sheet))
    r.click(r.find(BUTTON, names["filter"], within=sheet))
    r.absent("dialog", timeout=8)
    booklets_asked(r, service)

    r.press(BUTTON, names["search"])
    field = r.find("text", names["search"], timeout=10)
    r.click(field)
    search_sent(r, service, "نوێژ")


def road_section_english(ctx):
    """The section road in English."""
    road_section(ctx, "english")


def road_section_arabic(ctx):
    """The section road in Arabic."""
    road_section(ctx, "arabic")


# -- the book page: copy link, QR -------------------------------------------------------------


def road_book_qr_mouse(ctx):
    """A book's QR code, shown by a click, decodes to the book's link."""
    service = ctx.service()
    r = ctx.program(service)
    open_section(r, "بیروباوەڕ")
    open_book(r, "بنەماکانی تەوەکول")
    r.press(BUTTON, KU["qr"])
    code = r.find("image", contains=KU["qr"] + ": ")
    link = code.name.split(": ", 1)[1]
    expect(link.startswith(SITE + "/ktebakan/"), f"the QR code names {link!r}, not a book's link")
    settle(0.6)  # the dialog's opening animation
    decoded = r.decode_qr(code)
    expect(decoded == link, f"zbarimg read {decoded!r} from the QR code of {link!r}")
    # "Share": on this desktop the link goes to the clipboard, and the reader is told so.
    r.click(r.find(BUTTON, KU["back"], within=r.find("dialog")))
    r.absent("image", contains=KU["qr"] + ": ")
    r.press(BUTTON, KU["share"])
    r.find(contains="لینکەکە کۆپی کرا", timeout=8)


def road_book_link_and_author_mouse(ctx):
    """A book's "Copy link" puts the book's link on the clipboard (pasted back into a search
    field); its translator's line opens the translator's page: the own books and the translated
    ones (the book itself among them), each list asked of the service once."""
    service = ctx.service()
    r = ctx.program(service)
    open_section(r, "بیروباوەڕ")
    open_book(r, "بنەماکانی تەوەکول")
    r.press(BUTTON, KU["qr"])
    link = r.find("image", contains=KU["qr"] + ": ").name.split(": ", 1)[1]
    r.click(r.find(BUTTON, KU["back"], within=r.find("dialog")))
    r.absent("image", contains=KU["qr"] + ": ")
    r.press(BUTTON, KU["copy_link"])
    r.press(BUTTON, KU["back"])

    open_book(r, "بنەماکانی ئیخلاس")
    translator = r.find("link", contains="وەرگێڕ: ", timeout=20)
    name = translator.name.split(": ", 1)[1]
    r.click(translator)
    r.press(BUTTON, "کتێبەکان", timeout=20)
    r.find(BUTTON, contains=name, timeout=15)
    r.press(BUTTON, "کتێبە وەرگێڕدراوەکان")
    r.find(BUTTON, contains="بنەماکانی ئیخلاس", timeout=15)
    asked = quiet_requests(service, "getAuthorBooks")
    # A list asks its next pages until the page is full; each page once, for the one author.
    pages = [(a["fields"].get("translatedBook", "0"), a["fields"].get("page", "1")) for a in asked]
    expect(len(pages) == len(set(pages)) and {kind for kind, _ in pages} == {"0", "1"}
           and len({a["fields"].get("id") for a in asked}) == 1,
           f"the translator's two lists asked {[a['fields'] for a in asked]}")

    # One press back from the translator's page is the book's page again, its own QR button
    # (not the one of a page still sliding away) still there once the window holds still.
    r.press(BUTTON, KU["back"])
    settle(1.0)
    r.find(BUTTON, KU["qr"], timeout=10)
    r.find("image", "بنەماکانی ئیخلاس", timeout=10)
    r.press(BUTTON, KU["back"])
    r.find(BUTTON, KU["filter"], timeout=10)
    r.press(BUTTON, KU["search_books"])
    field = r.find("text", KU["search_books"], timeout=10)
    r.click(field)
    r.key("ctrl+v")
    r.wait(lambda: r.text_of(r.find("text", KU["search_books"])) == link, 8,
           f"the pasted clipboard to hold the book's link {link!r}"
           f" (it holds {r.text_of(r.find('text', KU['search_books']))!r})")


# -- stored settings of an earlier run ------------------------------------------------------


def seed_store(ctx, values):
    """Settings an earlier run left (the reader's support identity, a stored theme): written into
    the program's store before it starts, as the program itself writes them."""
    data = os.path.join(ctx.folder, "data")
    os.makedirs(data, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "preferences.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
    for key, value in values.items():
        kind = 1 if isinstance(value, bool) else 2 if isinstance(value, int) else 0
        db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)", (key, kind, value))
    db.commit()
    db.close()


# -- the theme --------------------------------------------------------------------------------

# What the home page's theme button says of the theme shown.
LIGHT_ON, DARK_ON = "دۆخی ڕوناک", "دۆخی تاریک"

# A spot of the home page's own background, away from every control.
BACKGROUND_SPOT = (400, 42)


def brightness(rgb):
    return sum(rgb) / 3


def wait_background(r, dark, what):
    def look():
        shot = r.screenshot("dark" if dark else "light", numbered=False)
        level = brightness(r.pixel(shot, *BACKGROUND_SPOT))
        return level < 90 if dark else level > 180

    r.wait(look, 8, f"the page's background to turn {'dark' if dark else 'light'} ({what})")


def road_theme_home_button(ctx):
    """The home page's theme button turns the colours dark and light; after a restart with light
    stored, the button offers the dark mode."""
    service = ctx.service()
    r = ctx.program(service)
    wait_background(r, False, "at start, the system's light theme")
    # From the system's theme the first press chooses light, then each press turns it over.
    for dark, offers in ((False, LIGHT_ON), (True, DARK_ON), (False, LIGHT_ON)):
        r.click(r.find(BUTTON, KU["theme"]))
        wait_background(r, dark, "after a press of the theme button")
        r.wait(lambda: r.find(BUTTON, KU["theme"]).description == offers, 5,
               f"the theme button to say {offers!r}")
    settle(1.0)  # the stored mode is written as it changes
    r = ctx.restart(service)
    wait_background(r, False, "after a restart with light stored")
    button = r.find(BUTTON, KU["theme"])
    expect(button.description == LIGHT_ON,
           f"after a start with light stored the theme button says {button.description!r}")
    r.click(button)
    wait_background(r, True, "after a press of the theme button")


# The names the settings road follows, in each language.
LANGUAGES = {
    "kurdish": {"settings": "ڕێکخستن", "home": "ماڵەوە", "my_books": "کتێبەکانم", "language": "زمان",
                "theme_mode": "دۆخی بەرنامەکە", "dark": "دۆخی تاریک", "light": "دۆخی ڕوناک", "system": "سیستەم",
                "english": "ئینگلیزی", "arabic": "عەرەبی", "kurdish": "کوردی"},
    "english": {"settings": "Setting", "home": "Home", "my_books": "My books", "language": "Language",
                "theme_mode": "App state", "dark": "Dark mode", "light": "Light mode", "system": "System",
                "english": "English", "arabic": "Arabic", "kurdish": "Kurdish"},
    "arabic": {"settings": "الإعدادات", "home": "الصفحة الرئيسية", "my_books": "كتبي", "language": "اللغة",
               "theme_mode": "وضع التطبيق", "dark": "الوضع الداكن", "light": "الوضع الفاتح", "system": "النظام",
               "english": "إنجليزي", "arabic": "عربي", "kurdish": "كردي"},
}

# A spot of the settings page's own background, between its rows.
SETTINGS_SPOT = (640, 350)


def choose(r, field, choice):
    """Opens a drop-down field with a click and clicks one of its entries."""
    r.press("combo box", field)
    r.press("list item", choice, timeout=8)
    r.absent("list item", timeout=8)


def road_settings_mouse(ctx):
    """Settings: the theme dark, light and system from its field (the colours follow), and the
    language Kurdish, English, Arabic (the names a screen reader hears follow)."""
    service = ctx.service()
    r = ctx.program(service)
    ku = LANGUAGES["kurdish"]
    r.press(TAB, ku["settings"])
    for mode, dark in (("dark", True), ("light", False), ("dark", True), ("system", False)):
        choose(r, ku["theme_mode"], ku[mode])

        def look(dark=dark):
            level = brightness(r.pixel(r.screenshot("settings", numbered=False), *SETTINGS_SPOT))
            return level < 90 if dark else level > 180

        r.wait(look, 8, f"the settings page to turn {'dark' if dark else 'light'} with {mode!r} chosen")
    current = "kurdish"
    for language in ("english", "arabic", "kurdish"):
        names = LANGUAGES[current]
        choose(r, names["language"], names[language])
        current = language
        names = LANGUAGES[current]
        for key in ("settings", "home", "my_books"):
            r.find(TAB, names[key], timeout=8)
        r.find("combo box", names["language"])
        r.find("combo box", names["theme_mode"])


# -- posts ------------------------------------------------------------------------------------


def feed_top(r):
    """The bottom edge of the posts tab's two sub-tabs: the feed starts under it."""
    tab = r.find(BUTTON, "پۆستی نوێ")
    x, y, w, h = r.extents(tab)
    return y + h


def first_post(r):
    r.find("panel", contains=" بینەر, ", timeout=20)
    return min(r.all_nodes("panel", contains=" بینەر, "), key=lambda n: r.extents(n)[1])


def road_posts_mouse(ctx):
    """Posts: the feed opens at its top and asks one page; scrolling asks the next; a click on a
    picture opens it; coming back to the tab asks nothing more and counts no unseen views."""
    service = ctx.service()
    r = ctx.program(service)
    r.press(TAB, KU["posts"])
    post = first_post(r)
    asked = pages_asked(quiet_requests(service, "getPosts"))
    expect(asked == [1], f"the feed asked for pages {asked} on opening, not for the first page alone")
    top = feed_top(r)
    x, y, w, h = r.extents(post)
    expect(y >= top - 1, f"the feed opened scrolled: its first post starts at {y}, the feed at {top}")
    views = service.requests("addViews")
    counted = sum(len(v["fields"]) for v in views)
    expect(counted <= 10, f"views were reported for {counted} posts after the first page")

    picture = r.find(BUTTON, contains="وێنەی 1 لە ", within=post)
    r.click(picture)
    viewer = r.find("dialog", timeout=8)
    r.find("image", "وێنە", within=viewer)
    r.press(BUTTON, "داخستن")
    r.absent("dialog", timeout=8)

    wheel_until_asked(r, service, "getPosts", at=(640, 400), tries=40, pause=0.3)
    asked = pages_asked(quiet_requests(service, "getPosts"))
    expect(asked == [1, 2], f"scrolling to the end of the first page asked for pages {asked}")

    r.press(TAB, KU["home"])
    r.find(BUTTON, KU["theme"])
    r.press(TAB, KU["posts"])
    first_post(r)
    again = pages_asked(quiet_requests(service, "getPosts"))
    expect(again == asked, f"coming back to the posts tab asked for pages {again[len(asked):]} again")
    viewed = [v["fields"] for v in service.requests("addViews")]
    ids = [i for fields in viewed for i in fields.values()]
    expect(len(ids) == len(set(ids)), f"views of the same posts were reported twice: {viewed}")



def wheel_until_asked(r, service, endpoint, at, tries, pause):
    """Turns the wheel over a list until the service has been asked for a second page."""
    for _ in range(tries):
        if len(service.requests(endpoint)) >= 2:
            return
        r.wheel(at[0], at[1], 5)
        settle(pause)

# -- downloads and My books -----------------------------------------------------------------


def download(r, service, title_part):
    """From a section's list: the book's page, its first volume downloaded to "Reading"."""
    open_book(r, title_part)
    r.press(BUTTON, KU["download"])
    # The download's dialog follows the volume to its success view, which the reader closes.
    r.find("alert", "کتێبەکە دابەزێندرا", timeout=60)
    r.press(BUTTON, "باشە")
    r.absent("alert", "کتێبەکە دابەزێندرا")
    r.find(BUTTON, contains=KU["reading"], timeout=60)
    # The message of the finished download lies over the page's buttons until it goes (the
    # announcer's one-pixel alert, which only speaks, stays).
    r.wait(lambda: not [a for a in r.all_nodes("alert") if r.extents(a)[2] > 1], 15, "the snack bar to go")
    r.press(BUTTON, KU["back"])
    r.find(BUTTON, KU["search_books"], timeout=20)


def my_books_cards(r, contains="بنەماکانی"):
    """The cards a screen reader finds showing: a card filtered out or deleted must not be one."""
    return [node for node in r.all_nodes(BUTTON, contains=contains) if r.extents(node)[2] > 0]


def road_my_books_search_mouse(ctx):
    """My books: two downloaded volumes; a Kurdish word typed whole into the search keeps the
    focus and filters; leaving the tab and coming back keeps the search and its list."""
    service = ctx.service()
    r = ctx.program(service)
    open_section(r, "بیروباوەڕ")
    download(r, service, "بنەماکانی تەوەکول")
    download(r, service, "بنەماکانی ئیخلاس")
    files = service.requests()
    pdfs = [e for e in files if str(e.get("file", "")).endswith(".pdf")]
    expect(len(pdfs) == 2, f"the two volumes were fetched {len(pdfs)} times")
    r.press(BUTTON, KU["back"])
    r.press(TAB, KU["my_books"])
    r.wait(lambda: len(my_books_cards(r)) == 2, 15, "the two volumes in My books")
    field = r.find("text", KU["search_books"])
    r.click(field)
    word = "تەوەکول"
    r.type(word)
    r.wait(lambda: len(my_books_cards(r)) == 1, 10, f"one volume left after typing {word!r}")
    typed = r.text_of(r.find("text", KU["search_books"]))
    expect(typed == word, f"typed {word!r} by key events; the search field holds {typed!r}"
                          f" and the focus is on {r.describe(r.focused())}")
    r.press(TAB, KU["home"])
    r.find(BUTTON, KU["theme"])
    r.press(TAB, KU["my_books"])
    field = r.find("text", KU["search_books"])
    r.wait(lambda: len(my_books_cards(r)) in (1, 2), 10, "My books to show its volumes again")
    shown = len(my_books_cards(r))
    kept = r.text_of(field)
    expect((kept, shown) == (word, 1),
           f"back on My books the search field holds {kept!r} and {shown} volume(s) show")


def pdfs_on_disk(r):
    found = []
    for folder, _, files in os.walk(r.app.data):
        found += [os.path.join(folder, f) for f in files if f.endswith(".pdf")]
    return found


# Every card of My books names its section.
MY_BOOK = "بابەت:"


def card_menu(r, title_part, entry):
    """Opens a card's menu ("More") and presses one of its entries."""
    card = r.find(BUTTON, contains=title_part)
    r.click(r.find(BUTTON, "زیاتر", within=card))
    menu = r.find("dialog", timeout=8)
    r.click(r.find(BUTTON, entry, within=menu))
    return menu


def toggle_read_filter(r):
    r.press(BUTTON, KU["filter"])
    sheet = r.find("dialog", timeout=8)
    r.click(r.find("check box", "خوێندراوەکان", within=sheet))
    # A press on the page above the sheet closes it.
    r.point(640, 200)
    r.absent("dialog", timeout=8)


def three_volumes(ctx):
    """Two volumes of a Kurdish section and an Arabic one downloaded to "Reading", by mouse; the
    program is left on the home page, scrolled to the Arabic sections."""
    service = ctx.service()
    r = ctx.program(service)
    open_section(r, "بیروباوەڕ")
    download(r, service, "بنەماکانی تەوەکول")
    download(r, service, "بنەماکانی ئیخلاس")
    r.press(BUTTON, KU["back"])
    r.click(reveal(r, BUTTON, contains="الفقه وأصوله, "))
    r.click(reveal(r, BUTTON, contains="الجامعة في الزكاة"))
    r.find(BUTTON, KU["qr"], timeout=20)
    r.press(BUTTON, KU["download"])
    r.find("alert", "کتێبەکە دابەزێندرا", timeout=60)
    r.press(BUTTON, "باشە")
    r.find(BUTTON, contains=KU["reading"], timeout=60)
    r.wait(lambda: not [a for a in r.all_nodes("alert") if r.extents(a)[2] > 1], 15, "the snack bar to go")
    r.press(BUTTON, KU["back"])
    r.press(BUTTON, KU["back"])
    r.find(BUTTON, contains="الفقه وأصوله, ")
    return service, r


def road_my_books_manage_mouse(ctx):
    """My books: an Arabic title found by a word typed with the Kurdish ک; a volume marked read
    and the "read" filter leaving it alone; a volume deleted after its confirmation, with its
    file."""
    service, r = three_volumes(ctx)
    r.press(TAB, KU["my_books"])
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 15, "the three volumes in My books")
    expect(len(pdfs_on_disk(r)) == 3, f"three volumes downloaded, on disk: {pdfs_on_disk(r)}")

    # The Kurdish keyboard writes ک where the Arabic title has ك.
    r.click(r.find("text", KU["search_books"]))
    word = "الزکاة"
    r.type(word)
    r.wait(lambda: [c.name for c in my_books_cards(r, MY_BOOK)] and
           all("الزكاة" in c.name for c in my_books_cards(r, MY_BOOK)), 10,
           f"the Arabic volume alone after typing {word!r}")
    typed = r.text_of(r.find("text", KU["search_books"]))
    expect(typed == word, f"typed {word!r}; the search field holds {typed!r}")
    r.key("ctrl+a", "BackSpace")
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 10, "the three volumes once the search is cleared")

    card_menu(r, "بنەماکانی تەوەکول", "دیاریکردن وەک خوێندراوە")
    r.absent("dialog", timeout=8)
    r.wait(lambda: r.find(BUTTON, contains="بنەماکانی تەوەکول").description == "خوێندراوەکان", 8,
           "the volume marked read to say so")
    toggle_read_filter(r)
    r.wait(lambda: [c.name.split(",")[0] for c in my_books_cards(r, MY_BOOK)] == ["بنەماکانی تەوەکول"], 10,
           "the read volume alone under the \"read\" filter")
    toggle_read_filter(r)
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 10, "the three volumes once the filter is off")

    before = pdfs_on_disk(r)
    card_menu(r, "بنەماکانی ئیخلاس", "سڕینەوە")
    confirm = r.find("dialog", timeout=8)
    r.find(contains="دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە", within=confirm)
    expect(len(pdfs_on_disk(r)) == 3, "the volume's file went before its deletion was confirmed")
    r.click(r.find(BUTTON, "بەڵێ", within=confirm))
    r.absent("dialog", timeout=10)
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 2, 10, "two volumes after the deletion")
    expect(not r.all_nodes(BUTTON, contains="بنەماکانی ئیخلاس"), "the deleted volume still shows")
    left = pdfs_on_disk(r)
    expect(len(left) == 2 and set(left) < set(before), f"after the deletion the disk holds {left}")


def card_stops(r):
    """Tab from the search field through My books to the window's tabs: the controls that take
    the focus on the way. Each must be showing; a card stop is the card's name."""
    r.tab_to(named("text", KU["search_books"]), "the search field", back=True)
    stops = []
    for _ in range(40):
        r.key("Tab")
        time.sleep(0.15)
        node = r.focused()
        expect(node is not None, f"after {stops} the focus went to nothing a reader can see")
        if node.getRoleName() == TAB:
            return stops
        if node.getRoleName() == BUTTON and MY_BOOK in (node.name or ""):
            stops.append(node.name.split(",")[0])
    raise RoadFailure(f"Tab went round My books without reaching the window's tabs: {stops}")


def search_by_keys(r, word, expected):
    """The search field, reached by Tab, holds `word` typed by key events and the cards left are
    the `expected` titles, each taking the focus once on the way to the tabs."""
    r.tab_to(named("text", KU["search_books"]), "the search field")
    r.key("ctrl+a", "BackSpace")
    r.type(word)
    r.wait(lambda: sorted(c.name.split(",")[0] for c in my_books_cards(r, MY_BOOK)) == sorted(expected), 10,
           f"{expected} alone after typing {word!r}")
    typed = r.text_of(r.find("text", KU["search_books"]))
    expect(typed == word, f"typed {word!r}; the search field holds {typed!r} (focus on {r.describe(r.focused())})")
    stops = card_stops(r)
    expect(sorted(stops) == sorted(expected), f"with {word!r} typed, Tab stopped on the cards {stops}")


def card_button_of(title, name):
    """A card's own round button (its menu or its details), found by the card's title."""
    def match(node):
        try:
            return node.getRoleName() == BUTTON and node.name == name and title in (node.parent.name or "")
        except Exception:
            return False

    return match


def road_my_books_manage_keys(ctx):
    """My books by keyboard alone: a whole Kurdish word and an Arabic one typed with the Kurdish
    ک and ی, the "read" filter, a volume marked read, a volume deleted; Tab stops only on the cards
    shown; the tab left and found again with its search."""
    service, r = three_volumes(ctx)
    tab_press(r, TAB, KU["my_books"])
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 15, "the three volumes in My books")
    search_by_keys(r, "تەوەکول", ["بنەماکانی تەوەکول"])
    search_by_keys(r, "فی الزکاة", ["الرسالة الجامعة في الزكاة"])
    r.tab_to(named("text", KU["search_books"]), "the search field", back=True)
    r.key("ctrl+a", "BackSpace")
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 10, "the three volumes once the search is cleared")

    r.tab_to(card_button_of("بنەماکانی تەوەکول", "زیاتر"), "the menu button of the card")
    r.key("Return")
    r.find("dialog", timeout=8)
    tab_press(r, BUTTON, "دیاریکردن وەک خوێندراوە")
    r.absent("dialog", timeout=8)
    r.wait(lambda: r.find(BUTTON, contains="بنەماکانی تەوەکول").description == "خوێندراوەکان", 8,
           "the volume marked read to say so")
    for shown in (["بنەماکانی تەوەکول"], None):
        tab_press(r, BUTTON, KU["filter"], back=True)
        r.find("dialog", timeout=8)
        tab_press(r, "check box", "خوێندراوەکان", key="space")
        # Escape is the shell's and closes no sheet; the back key does.
        r.key("Escape")
        settle(0.5)
        r.find("dialog", timeout=2)
        r.key("alt+Left")
        r.absent("dialog", timeout=8)
        if shown:
            r.wait(lambda: [c.name.split(",")[0] for c in my_books_cards(r, MY_BOOK)] == shown, 10,
                   "the read volume alone under the \"read\" filter")
            expect(card_stops(r) == shown, "Tab stopped on cards the \"read\" filter hides")
        else:
            r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 3, 10, "the three volumes once the filter is off")

    before = pdfs_on_disk(r)
    r.tab_to(card_button_of("بنەماکانی ئیخلاس", "زیاتر"), "the menu button of the card")
    r.key("Return")
    r.find("dialog", timeout=8)
    tab_press(r, BUTTON, "سڕینەوە")
    r.find(contains="دڵنیایت ئەتەوێ ئەم کتێبە بسڕیتەوە", timeout=8)
    tab_press(r, BUTTON, "بەڵێ")
    r.absent("dialog", timeout=10)
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 2, 10, "two volumes after the deletion")
    expect(not r.all_nodes(BUTTON, contains="بنەماکانی ئیخلاس"), "the deleted volume still shows")
    left = pdfs_on_disk(r)
    expect(len(left) == 2 and set(left) < set(before), f"after the deletion the disk holds {left}")
    focus = r.wait(lambda: r.focused(), 5, "the focus somewhere a reader can see after the deletion")
    expect(MY_BOOK in (focus.name or ""), f"after the deletion the focus is on {r.describe(focus)}, not a card")
    stops = card_stops(r)
    expect(len(stops) == 2 and "بنەماکانی ئیخلاس" not in stops, f"after the deletion Tab stopped on {stops}")

    word = "تەوەکول"
    search_by_keys(r, word, ["بنەماکانی تەوەکول"])
    tab_press(r, TAB, KU["home"])
    r.find(BUTTON, KU["theme"])
    tab_press(r, TAB, KU["my_books"], back=True)
    r.wait(lambda: len(my_books_cards(r, MY_BOOK)) == 1, 10, "My books to show its one volume again")
    kept = r.text_of(r.find("text", KU["search_books"]))
    expect(kept == word, f"back on My books the search field holds {kept!r}")


def road_posts_react_and_link(ctx):
    """Posts: a reaction is sent once and its counter moves when the answer came; a post's link
    handed over by a second launch opens that post."""
    service = ctx.service()
    r = ctx.program(service)
    r.press(TAB, KU["posts"])
    post = first_post(r)
    before = post.name
    r.click(r.find(BUTTON, "ڕیاکت", within=post))
    r.wait(lambda: service.requests("addReact"), 10, "the reaction sent")
    settle(1.0)
    sent = service.requests("addReact")
    expect(len(sent) == 1, f"one press sent {len(sent)} reactions")
    count = int(before.split(" بینەر, ")[1].split(" ")[0])
    r.wait(lambda: first_post(r).name.endswith(f"{count + 1} ڕیاکت"), 10,
           f"the post's reactions to move from {count} to {count + 1}")

    handed = r.app.launch_again(["tovrel:///posts/150"])
    expect(handed.returncode == 0, f"the second launch left with {handed.returncode}: {handed.stderr.strip()}")
    found = r.wait(lambda: service.requests("findPostById"), 15, "the handed-over post asked of the service")
    expect(found[0]["fields"].get("id") == "150", f"the link asked for {found[0]['fields']}")
    r.find(BUTTON, KU["back"], timeout=15)
    r.find("panel", contains=" بینەر, ", timeout=15)


# -- support --------------------------------------------------------------------------------

# The top of the shell's tab bar: a control under it is hidden.
TAB_BAR_TOP = 732


def reveal(r, role, name=None, contains=None, at=(640, 400)):
    """Scrolls with the wheel until the control is wholly above the tab bar, then gives it."""
    for _ in range(20):
        node = r.find(role, name, contains)
        x, y, w, h = r.extents(node)
        if y + h <= TAB_BAR_TOP and y >= 0:
            return node
        r.wheel(*at, 3, down=y + h > TAB_BAR_TOP)
        settle(0.4)
    raise RoadFailure(f"the wheel never brought {role} {name or contains!r} into view")


def open_support(r):
    r.press(TAB, KU["settings"])
    r.click(reveal(r, BUTTON, "پشتگیری و ڕاوبۆچوون"))
    return r.find(BUTTON, "پەیامی نوێ", timeout=20)


def road_support_list_mouse(ctx):
    """Support, for a reader with three pages of tickets: the list opens at its top having asked
    for its first page alone; the wheel asks for the next; back on the page its first page is
    asked again, once."""
    seed_store(ctx, {"user": 7})
    service = ctx.service()
    r = ctx.program(service)
    new_ticket = open_support(r)
    first = r.find(contains="کۆد: ", timeout=20)
    asked = pages_asked(quiet_requests(service, "getSupports"))
    expect(asked == [0], f"the support page asked for pages {asked} on opening, not for its first alone")
    x, y, w, h = r.extents(new_ticket)
    top = min(r.extents(n)[1] for n in r.all_nodes(contains="کۆد: "))
    expect(top >= y + h, f"the tickets opened scrolled: the first starts at {top}, under the button's {y + h}")
    wheel_until_asked(r, service, "getSupports", at=(640, 450), tries=20, pause=0.4)
    asked = pages_asked(quiet_requests(service, "getSupports"))
    expect(asked == [0, 2], f"the wheel on the support list asked for pages {asked}")
    r.press(BUTTON, KU["back"])
    r.click(reveal(r, BUTTON, "پشتگیری و ڕاوبۆچوون"))
    r.find(contains="کۆد: ", timeout=20)
    again = pages_asked(quiet_requests(service, "getSupports"))
    expect(again == [0, 2, 0], f"back on the support page it asked for pages {again[2:]}")


def road_support_new_ticket_mouse(ctx):
    """Support: a new ticket is sent, answered, and opens in the same run; a message sent in its
    chat is answered."""
    service = ctx.service(["--support-delay-ms", "1500"])
    r = ctx.program(service)
    r.click(open_support(r))
    r.click(r.find("text", contains="ناوی تەواو"))
    r.type("هاوڕێ")
    r.click(r.find("text", "پەیام"))
    r.type("سڵاو، کتێبی نوێ کەی دێت؟")
    r.press(BUTTON, "ناردن")
    sent = r.find("dialog", timeout=15)
    r.find(contains="نێردرا", within=sent)
    created = service.requests("createSupport")
    expect(len(created) == 1, f"the ticket was sent {len(created)} times")
    r.click(r.find(BUTTON, within=sent))
    r.absent("dialog")
    r.find(contains="کۆد: ", timeout=10)
    settle(2.0)  # the staff answer
    r.press(BUTTON, KU["back"])
    r.click(reveal(r, BUTTON, "پشتگیری و ڕاوبۆچوون"))
    ticket = r.find(BUTTON, contains="کۆد: ", timeout=15)
    r.click(ticket)
    field = r.find("text", "پەیام", timeout=15)
    first = r.find(contains="سڵاو، کتێبی نوێ کەی دێت؟, ", timeout=15)
    role = first.getRoleName()
    # The reader's message and the staff's answer.
    r.wait(lambda: len(r.all_nodes(role)) == 2, 10, "the ticket's two messages in its chat")
    r.click(field)
    r.type("زۆر سوپاس")
    r.press(BUTTON, "ناردن")
    r.find(contains="زۆر سوپاس", timeout=15)
    sent = service.requests("addChat")
    expect(len(sent) == 1 and sent[0]["fields"].get("message") == "زۆر سوپاس" and sent[0]["fields"].get("side") == "2",
           f"the chat sent {[m['fields'] for m in sent]}")
    expect(r.text_of(r.find("text", "پەیام")) == "", "the message field kept its text after the message was sent")
    # The staff's reply comes through the chat's look for new messages.
    r.wait(lambda: len(r.all_nodes(role)) == 4, 15, "the staff's answer to the second message")


def road_support_older_messages_mouse(ctx):
    """Support: the oldest ticket's long chat opens with its newest messages; "More" asks the
    older ones once and they show above."""
    seed_store(ctx, {"user": 7})
    service = ctx.service()
    r = ctx.program(service)
    open_support(r)
    r.find(contains="کۆد: ", timeout=20)
    for _ in range(30):
        before = len(service.requests("getSupports"))
        r.wheel(640, 450, 10)
        settle(0.4)
        if len(quiet_requests(service, "getSupports", seconds=1.0)) == before >= 3:
            break
    tickets = [n for n in r.all_nodes(BUTTON, contains="کۆد: ") if r.extents(n)[1] + r.extents(n)[3] <= 800]
    expect(tickets, "no ticket in view at the end of the support list")
    r.click(max(tickets, key=lambda n: r.extents(n)[1]))
    r.find("text", "پەیام", timeout=15)
    r.wait(lambda: service.requests("getChat"), 10, "the chat asked of the service")
    seen = set()
    for _ in range(10):
        seen |= {n.name for n in r.all_nodes("label") if ", \u200f" in (n.name or "")}
        if r.all_nodes(BUTTON, "زیاتر"):
            break
        r.wheel(640, 300, 10, down=False)
        settle(0.4)
    r.press(BUTTON, "زیاتر")
    older = r.wait(lambda: service.requests("getOlderChat"), 10, "the older messages asked of the service")
    settle(1.0)
    expect(len(service.requests("getOlderChat")) == 1, f"one press of More asked {len(service.requests('getOlderChat'))} times")
    r.wait(lambda: {n.name for n in r.all_nodes("label") if ", \u200f" in (n.name or "")} - seen, 10,
           f"older messages above the first ones (asked {older[0]['fields']})")


def road_support_older_messages_keyboard(ctx):
    """By keyboard alone: Tab along a reader's 23 tickets to the oldest (each page of the list
    asked once), Enter opens its long chat; Shift+Tab back to "More", Enter asks the older
    messages once and they show."""
    seed_store(ctx, {"user": 7})
    service = ctx.service()
    # The oldest ticket, as the service lists it last (asked before the program starts, so the
    # program's own requests follow this one in the log).
    form = urllib.parse.urlencode({"user": 7, "page": 3}).encode()
    with urllib.request.urlopen(f"http://127.0.0.1:{service.port}/public/api/getSupports", form) as answer:
        oldest = json.loads(answer.read())["data"][-1]["ticket_code"]
    r = ctx.program(service)
    tab_press(r, TAB, KU["settings"])
    tab_press(r, BUTTON, "پشتگیری و ڕاوبۆچوون")
    r.find(contains="کۆد: ", timeout=20)
    ticket = r.tab_to(named(BUTTON, contains=f"کۆد: {oldest}"), f"the oldest ticket ({oldest})", limit=80)
    pages = [int(a["fields"].get("page", "1")) for a in quiet_requests(service, "getSupports")[1:]]
    expect(len(pages) == 3 and pages[1:] == [2, 3], f"Tab along the tickets asked pages {pages}")
    x, y, w, h = r.extents(ticket)
    expect(0 <= y and y + h <= SCREEN_H, f"the focused oldest ticket is out of view at {x},{y} {w}x{h}")
    r.key("Return")
    r.find("text", "پەیام", timeout=15)
    r.wait(lambda: service.requests("getChat"), 10, "the chat asked of the service")
    settle(1.0)
    seen = {n.name for n in r.all_nodes("label") if ", \u200f" in (n.name or "")}
    tab_press(r, BUTTON, "زیاتر", back=True)
    older = r.wait(lambda: service.requests("getOlderChat"), 10, "the older messages asked of the service")
    settle(1.0)
    expect(len(service.requests("getOlderChat")) == 1, f"one Enter on More asked {len(service.requests('getOlderChat'))} times")
    r.wait(lambda: {n.name for n in r.all_nodes("label") if ", \u200f" in (n.name or "")} - seen, 10,
           f"older messages above the first ones (asked {older[0]['fields']})")


# -- by keyboard alone -----------------------------------------------------------------------


def named(role, name=None, contains=None):
    def match(node):
        try:
            label = node.name or ""
            return (node.getRoleName() == role and (name is None or label == name)
                    and (contains is None or contains in label))
        except Exception:
            return False

    return match


def tab_press(r, role, name=None, contains=None, key="Return", back=False, limit=60):
    r.tab_to(named(role, name, contains), f"{role} {name or contains!r}", back=back, limit=limit)
    r.key(key)


def road_keyboard(ctx):
    """By keyboard alone: the home theme button, a post's picture with Enter, a section, a book
    and its QR code, closed with Alt+Left."""
    service = ctx.service()
    r = ctx.program(service)
    for dark, offers in ((False, LIGHT_ON), (True, DARK_ON), (False, LIGHT_ON)):
        tab_press(r, BUTTON, KU["theme"], key="space")
        wait_background(r, dark, "after the theme button was pressed with Space")
        r.wait(lambda: r.find(BUTTON, KU["theme"]).description == offers, 5, f"the theme button to say {offers!r}")

    tab_press(r, TAB, KU["posts"])
    first_post(r)
    tab_press(r, BUTTON, contains="وێنەی 1 لە ")
    viewer = r.find("dialog", timeout=8)
    r.find("image", "وێنە", within=viewer)
    tab_press(r, BUTTON, "داخستن")
    r.absent("dialog", timeout=8)

    tab_press(r, TAB, KU["home"], back=True)
    tab_press(r, BUTTON, contains="بیروباوەڕ, ")
    r.find(BUTTON, KU["search_books"], timeout=20)
    tab_press(r, BUTTON, contains="بنەماکانی تەوەکول")
    r.find(BUTTON, KU["qr"], timeout=20)
    tab_press(r, BUTTON, KU["qr"])
    code = r.find("image", contains=KU["qr"] + ": ")
    settle(0.6)
    link = code.name.split(": ", 1)[1]
    decoded = r.decode_qr(code)
    expect(decoded == link, f"zbarimg read {decoded!r} from the QR code of {link!r}")
    r.key("alt+Left")
    r.absent("image", contains=KU["qr"] + ": ")


# -- when the service fails --------------------------------------------------------------------


def alive(ctx, r):
    expect(r.app.proc.poll() is None, f"the program left with status {r.app.proc.returncode}")


def road_failures(ctx, keys=False):
    """The service down at start: every tab still opens and the program stays; a 500 on the
    posts; a slow section left before its answer came, which lands on no page. With `keys`, by
    keyboard alone (Tab, Enter, Alt+Left)."""
    def go(role, name=None, contains=None, timeout=20):
        if keys:
            tab_press(r, role, name, contains)
        else:
            r.press(role, name, contains=contains, timeout=timeout)

    probe = ctx.service()
    port = probe.port
    probe.stop()
    r = ctx.program(probe)
    for tab, shows in ((KU["posts"], "پۆستی نوێ"), (KU["settings"], "زمان"), (KU["my_books"], KU["search_books"]),
                       (KU["home"], KU["theme"])):
        go(TAB, tab)
        r.find(name=shows, timeout=20)
    alive(ctx, r)
    ctx.close()

    service = ctx.service(["--fail", "getPosts=500", "--delay", "getBooks=3000"], port=port)
    r = ctx.restart(service)
    go(TAB, KU["posts"])
    r.wait(lambda: service.requests("getPosts"), 10, "the feed asked of the service")
    r.find(BUTTON, "پۆستی نوێ")
    go(TAB, KU["home"])
    go(BUTTON, contains="بیروباوەڕ, ", timeout=30)
    r.find(BUTTON, KU["search_books"], timeout=20)
    if keys:
        r.key("alt+Left")
    else:
        r.press(BUTTON, KU["back"])
    r.find(BUTTON, KU["theme"])
    settle(4.0)  # the slow answer lands after the page closed
    alive(ctx, r)
    expect(r.all_nodes(BUTTON, KU["theme"]), "the home page is gone after a late answer")
    asked = service.requests("getBooks")
    expect(len(asked) == 1, f"the left section was asked {len(asked)} times")


def road_failures_keyboard(ctx):
    """The failure road by keyboard alone."""
    road_failures(ctx, keys=True)


def road_service_back(ctx, keys=False):
    """The service down at start and back later: once the reader comes back to the home page,
    it shows the sections. With `keys`, the tabs are chosen by keyboard alone."""
    def go(tab):
        if keys:
            tab_press(r, TAB, tab)
        else:
            r.press(TAB, tab)

    probe = ctx.service()
    port = probe.port
    probe.stop()
    r = ctx.program(probe)
    r.find(BUTTON, KU["theme"], timeout=20)
    settle(2.0)
    expect(not r.all_nodes(BUTTON, contains="بیروباوەڕ, "), "the home page shows sections with the service down")
    go(KU["posts"])
    r.find(BUTTON, "پۆستی نوێ")
    service = ctx.service(port=port)
    r.service = service
    go(KU["home"])
    r.find(BUTTON, contains="بیروباوەڕ, ", timeout=30)
    alive(ctx, r)


def road_service_back_keyboard(ctx):
    """The service-back road by keyboard alone."""
    road_service_back(ctx, keys=True)


# -- the keyboard twins of the roads ----------------------------------------------------------


def section_by_keyboard(r, service, part, search=KU["search_books"]):
    tab_press(r, BUTTON, contains=part)
    r.find(BUTTON, search, timeout=20)


def book_by_keyboard(r, service, section, title):
    """From the home page, by Tab and Enter: the section, then the book's page."""
    section_by_keyboard(r, service, section)
    tab_press(r, BUTTON, contains=title)
    r.find(BUTTON, KU["qr"], timeout=20)


def road_section_keyboard(ctx, language="kurdish"):
    """By keyboard alone: a section from the home page, Tab along its cards to the last (each
    page asked once, the focused card in view), Alt+Left and Enter on the section's card again,
    its filter sheet (Space on a box, Enter on the button), and its search sent with Enter."""
    names = SECTION_NAMES[language]
    seed_store(ctx, {"lang": language})
    service = ctx.service()
    r = ctx.program(service)
    section_by_keyboard(r, service, "فیقه و پەرستش", names["search"])
    r.wait(lambda: service.requests("getBooks"), 10, "the section asked of the service")
    # The section holds 45 books, 10 to a page: Tab to its last card asks pages 2 to 5 as the
    # focus nears the end of each, each once.
    last = r.tab_to(named(BUTTON, contains="ڕوونکردنەوەی دەستنوێژ, "), "the section's last book", limit=120)
    asked = quiet_requests(service, "getBooks")
    pages = [int(a["fields"].get("page", "1")) for a in asked[1:]]
    expect(asked[0]["fields"].get("pinned") == "1" and pages == [2, 3, 4, 5],
           f"Tab along the cards to the last asked {[a['fields'] for a in asked]}")
    x, y, w, h = r.extents(last)
    expect(0 <= y and y + h <= SCREEN_H, f"the focused last book is out of view at {x},{y} {w}x{h}")

    # Back home and into the section again: the keyboard goes back to the section's card.
    r.key("alt+Left")
    r.wait(lambda: named(BUTTON, contains="فیقه و پەرستش")(r.focused()), 10,
           f"the keyboard back on the section's card (it is on {r.describe(r.focused())})")
    r.key("Return")
    r.find(BUTTON, names["search"], timeout=20)
    tab_press(r, BUTTON, names["filter"])
    sheet = r.find("dialog", timeout=8)
    tab_press(r, "check box", names["booklets"], key="space")
    r.wait(lambda: r.find("check box", names["booklets"], within=sheet).getState().contains(r.atspi.STATE_CHECKED),
           5, "the booklets box checked by Space")
    tab_press(r, BUTTON, names["filter"])
    r.absent("dialog", timeout=8)
    booklets_asked(r, service)

    tab_press(r, BUTTON, names["search"])
    r.wait(lambda: named("text", names["search"])(r.focused()), 10,
           f"the keyboard on the search field (it is on {r.describe(r.focused())})")
    search_sent(r, service, "نوێژ")


def road_section_keyboard_english(ctx):
    """The section road by keyboard, in English."""
    road_section_keyboard(ctx, "english")


def road_section_keyboard_arabic(ctx):
    """The section road by keyboard, in Arabic (right to left, as Kurdish)."""
    road_section_keyboard(ctx, "arabic")


def road_book_keyboard(ctx):
    """By keyboard alone: a book's "Copy link" (Enter), its QR code (decoded, closed with
    Alt+Left), another book's translator line (Enter) and the translator's two lists (Enter on
    a tab), back with Alt+Left, and the copied link pasted into the search field."""
    service = ctx.service()
    r = ctx.program(service)
    book_by_keyboard(r, service, "بیروباوەڕ, ", "بنەماکانی تەوەکول")
    tab_press(r, BUTTON, KU["share"])
    r.find(contains="لینکەکە کۆپی کرا", timeout=8)
    tab_press(r, BUTTON, KU["copy_link"])
    tab_press(r, BUTTON, KU["qr"])
    code = r.find("image", contains=KU["qr"] + ": ")
    link = code.name.split(": ", 1)[1]
    settle(0.6)  # the dialog's opening animation
    decoded = r.decode_qr(code)
    expect(decoded == link, f"zbarimg read {decoded!r} from the QR code of {link!r}")
    r.key("alt+Left")
    r.absent("image", contains=KU["qr"] + ": ")
    r.wait(lambda: named(BUTTON, KU["qr"])(r.focused()), 5,
           f"the keyboard back on the QR button once its dialog closed (it is on {r.describe(r.focused())})")
    r.key("alt+Left")
    r.find(BUTTON, KU["search_books"], timeout=10)
    tab_press(r, BUTTON, contains="بنەماکانی ئیخلاس")
    r.find(BUTTON, KU["qr"], timeout=20)
    translator = r.tab_to(named("link", contains="وەرگێڕ: "), "the translator's line").name.split(": ", 1)[1]
    r.key("Return")
    r.find(BUTTON, "کتێبە وەرگێڕدراوەکان", timeout=20)
    r.find(BUTTON, contains=translator, timeout=15)
    tab_press(r, BUTTON, "کتێبە وەرگێڕدراوەکان")
    r.find(BUTTON, contains="بنەماکانی ئیخلاس", timeout=15)
    asked = quiet_requests(service, "getAuthorBooks")
    expect({a["fields"].get("translatedBook", "0") for a in asked} == {"0", "1"},
           f"the translator's two lists asked {[a['fields'] for a in asked]}")
    r.key("alt+Left")
    r.find(BUTTON, KU["qr"], timeout=10)
    r.key("alt+Left")
    r.find(BUTTON, KU["search_books"], timeout=10)
    tab_press(r, BUTTON, KU["search_books"], back=True)
    r.wait(lambda: named("text", KU["search_books"])(r.focused()), 10,
           f"the keyboard on the search field (it is on {r.describe(r.focused())})")
    r.key("ctrl+v")
    r.wait(lambda: r.text_of(r.find("text", KU["search_books"])) == link, 8,
           f"the pasted clipboard to hold the book's link {link!r}")


def road_download_keyboard(ctx):
    """By keyboard alone, with the built-in reader chosen: a volume downloaded (Enter on
    "Download", the dialog's progress, then "OK"), "Reading" opens it in the reader, Page Down
    turns a page and Alt+Left closes the reader."""
    seed_store(ctx, {"pdf": True})
    service = ctx.service()
    r = ctx.program(service)
    book_by_keyboard(r, service, "بیروباوەڕ, ", "بنەماکانی تەوەکول")
    tab_press(r, BUTTON, KU["download"])
    r.find("dialog", timeout=10)
    r.find("alert", "کتێبەکە دابەزێندرا", timeout=60)
    tab_press(r, BUTTON, "باشە")
    r.absent("alert", "کتێبەکە دابەزێندرا")
    r.find(BUTTON, contains=KU["reading"], timeout=60)
    expect(len(pdfs_on_disk(r)) == 1, f"one volume downloaded, on disk: {pdfs_on_disk(r)}")
    tab_press(r, BUTTON, contains=KU["reading"])
    # The keyboard is on the document itself, which a screen reader hears by the volume's title.
    r.wait(lambda: (lambda f: f is not None and f.getRoleName().startswith("document") and f.name)(r.focused()), 15,
           f"the keyboard on the opened volume (it is on {r.describe(r.focused())})")
    turn_a_page(r, lambda: r.key("Next"))
    r.key("alt+Left")
    r.find(BUTTON, KU["qr"], timeout=10)


def turn_a_page(r, turn):
    """In the reader: its counter says page 1 of n; a turn brings page 2."""
    counter = r.wait(lambda: [n for n in r.all_nodes(contains="لاپەڕەی 1 لە ") if n.name.split()[-1].isdigit()],
                     20, "the reader's counter at its first page")[0]
    pages = int(counter.name.split()[-1])
    expect(pages >= 2, f"the reader says the volume has {pages} pages")
    turn()
    r.wait(lambda: r.all_nodes(contains=f"لاپەڕەی 2 لە {pages}"), 10,
           f"the reader at page 2 of {pages} after a turn (it shows {[n.name for n in r.all_nodes(contains='لاپەڕەی ')]})")


def road_posts_keyboard(ctx):
    """By keyboard alone: the posts tab, a reaction (Enter) sent once with its counter moved, a
    picture opened with Enter and its viewer closed by its close button, and the new books
    sub-tab: a card opened with Enter."""
    service = ctx.service()
    r = ctx.program(service)
    tab_press(r, TAB, KU["posts"])
    post = first_post(r)
    before = post.name
    tab_press(r, BUTTON, "ڕیاکت")
    r.wait(lambda: service.requests("addReact"), 10, "the reaction sent")
    count = int(before.split(" بینەر, ")[1].split(" ")[0])
    r.wait(lambda: first_post(r).name.endswith(f"{count + 1} ڕیاکت"), 10,
           f"the post's reactions to move from {count} to {count + 1}")
    expect(len(service.requests("addReact")) == 1, "one press of Enter sent more than one reaction")

    tab_press(r, BUTTON, contains="وێنەی 1 لە ", back=True)
    viewer = r.find("dialog", timeout=8)
    r.find("image", "وێنە", within=viewer)
    tab_press(r, BUTTON, "داخستن")
    r.absent("dialog", timeout=8)
    r.wait(lambda: named(BUTTON, contains="وێنەی 1 لە ")(r.focused()), 5,
           f"the keyboard back on the picture once the viewer closed (it is on {r.describe(r.focused())})")

    def open_card(card):
        r.tab_to(lambda node: node.name == card.name, f"the new book {card.name!r}")
        r.key("Return")

    new_books(r, service, lambda: tab_press(r, BUTTON, "کتێبی نوێ", back=True), open_card)


def road_image_viewer_back_key(ctx):
    """A post's picture opened with Enter; the desktop's back key (Alt+Left) closes its viewer
    as it closes the other dialogs."""
    service = ctx.service()
    r = ctx.program(service)
    tab_press(r, TAB, KU["posts"])
    first_post(r)
    tab_press(r, BUTTON, contains="وێنەی 1 لە ")
    r.find("image", "وێنە", within=r.find("dialog", timeout=8))
    r.key("alt+Left")
    r.absent("dialog", timeout=8)


def new_book_cards(r):
    """The new books' cards, top first: each says in its description what it is."""
    cards = [n for n in r.all_nodes(BUTTON) if (n.description or "").startswith("کتێبی نوێ زیادکرا بۆ بەشی")]
    return sorted(cards, key=lambda n: r.extents(n)[1])


def new_books(r, service, choose, open_card):
    """The new books sub-tab (shown by `choose`): its list asked once, its cards shown; the first
    card, opened by `open_card`, opens its book."""
    choose()
    card = r.wait(lambda: new_book_cards(r), 20, "the new books' cards")[0]
    asked = quiet_requests(service, "getBooks")
    news = [a for a in asked if a["fields"].get("new")]
    expect(len(news) == 1, f"the new books asked {[a['fields'] for a in asked]}")
    title = card.name.split(", ")[0]
    open_card(card)
    r.find(BUTTON, KU["qr"], timeout=20)
    r.find("image", title, timeout=10)


def road_support_keyboard(ctx):
    """By keyboard alone: the support page from the settings tab, a new ticket typed and sent,
    its answer awaited, its chat opened with Enter and a message sent with Enter."""
    service = ctx.service(["--support-delay-ms", "1500"])
    r = ctx.program(service)
    tab_press(r, TAB, KU["settings"])
    tab_press(r, BUTTON, "پشتگیری و ڕاوبۆچوون")
    tab_press(r, BUTTON, "پەیامی نوێ")
    r.tab_to(named("text", contains="ناوی تەواو"), "the name field")
    r.type("هاوڕێ")
    r.tab_to(named("text", "پەیام"), "the message field")
    r.type("سڵاو، کتێبی نوێ کەی دێت؟")
    tab_press(r, BUTTON, "ناردن")
    sent = r.find("dialog", timeout=15)
    r.find(contains="نێردرا", within=sent)
    expect(len(service.requests("createSupport")) == 1,
           f"the ticket was sent {len(service.requests('createSupport'))} times")
    r.key("Return")
    r.absent("dialog")
    r.find(contains="کۆد: ", timeout=10)
    settle(2.0)  # the staff answer
    r.key("alt+Left")
    tab_press(r, BUTTON, "پشتگیری و ڕاوبۆچوون")
    tab_press(r, BUTTON, contains="کۆد: ")
    r.find(contains="سڵاو، کتێبی نوێ کەی دێت؟, ", timeout=15)
    r.tab_to(named("text", "پەیام"), "the chat's message field")
    r.type("زۆر سوپاس")
    r.key("Return")
    r.find(contains="زۆر سوپاس, ", timeout=15)
    sent = service.requests("addChat")
    expect(len(sent) == 1 and sent[0]["fields"].get("message") == "زۆر سوپاس",
           f"the chat sent {[m['fields'] for m in sent]}")


def choose_by_keyboard(r, field, choice):
    """A drop-down field opened with Space, its entry reached with the arrows, taken with Enter."""
    tab_press(r, "combo box", field, key="space")
    target = r.find("list item", choice, timeout=8)
    for _ in range(6):
        now = r.focused()
        if named("list item", choice)(now):
            break
        # Towards the entry: the list opens on the chosen one, which may lie below it.
        up = now is not None and now.getRoleName() == "list item" and r.extents(now)[1] > r.extents(target)[1]
        r.key("Up" if up else "Down")
    else:
        raise RoadFailure(f"the arrows never reached {choice!r} (the focus is on {r.describe(r.focused())})")
    r.key("Return")
    r.absent("list item", timeout=8)


def road_settings_keyboard(ctx, language="kurdish", then="english"):
    """By keyboard alone: the theme dark and light from the settings page's field, the language
    changed to another (the names follow)."""
    if language != "kurdish":
        seed_store(ctx, {"lang": language})
    service = ctx.service()
    r = ctx.program(service)
    names = LANGUAGES[language]
    tab_press(r, TAB, names["settings"])
    for mode, dark in (("dark", True), ("light", False)):
        choose_by_keyboard(r, names["theme_mode"], names[mode])
        r.wait(lambda dark=dark: (lambda level: level < 90 if dark else level > 180)(
            brightness(r.pixel(r.screenshot("settings", numbered=False), *SETTINGS_SPOT))), 8,
            f"the settings page to turn {'dark' if dark else 'light'} with {mode!r} chosen")
    choose_by_keyboard(r, names["language"], names[then])
    following = LANGUAGES[then]
    for key in ("settings", "home", "my_books"):
        r.find(TAB, following[key], timeout=8)


def road_settings_keyboard_english(ctx):
    """The settings road by keyboard, from English to Arabic."""
    road_settings_keyboard(ctx, "english", "arabic")


def road_settings_keyboard_arabic(ctx):
    """The settings road by keyboard, from Arabic to Kurdish."""
    road_settings_keyboard(ctx, "arabic", "kurdish")


# -- the roads by mouse still missing ----------------------------------------------------------


def road_posts_picture_and_new_books_mouse(ctx):
    """Posts: a picture saved from the post's menu lands in the Pictures folder as the picture
    the service serves; the new books sub-tab asks its list once and a card opens its book."""
    service = ctx.service()
    r = ctx.program(service)
    r.press(TAB, KU["posts"])
    post = first_post(r)
    r.click(r.find(BUTTON, "زیاتر", within=post))
    r.press(BUTTON, "داگرتنی وێنە")
    picture_saved(ctx, r, service)

    new_books(r, service, lambda: r.press(BUTTON, "کتێبی نوێ"), r.click)


def picture_saved(ctx, r, service):
    """The snack bar says the picture was saved, and the Pictures folder holds one file: the
    picture the service serves, at the saved quality."""
    r.find(contains="بە سەرکەوتووی دابەزی", timeout=15)
    folder = os.path.join(r.app.home, "Pictures", "tovrel")
    saved = os.listdir(folder) if os.path.isdir(folder) else []
    expect(len(saved) == 1, f"the Pictures folder holds {saved}")
    served = [e for e in service.requests() if str(e.get("file", "")).endswith(saved[0])]
    expect(served, f"the saved picture {saved[0]!r} is none the service served")
    # Saved at a lower quality: the same picture, not the same bytes.
    original = os.path.join(ctx.folder, "served-" + saved[0])
    with urllib.request.urlopen(f"http://127.0.0.1:{service.port}/files/" + urllib.parse.quote(served[-1]["file"])) as answer, \
            open(original, "wb") as out:
        out.write(answer.read())
    difference = r.picture_difference(os.path.join(folder, saved[0]), original)
    expect(difference is not None and difference < 0.05,
           f"the saved {saved[0]!r} is not the picture the service serves (difference {difference})")


def road_posts_picture_save_keyboard(ctx):
    """By keyboard alone: a post's menu opened with Enter on "More", its "save the picture" taken
    with Enter; the picture lands in the Pictures folder."""
    service = ctx.service()
    r = ctx.program(service)
    tab_press(r, TAB, KU["posts"])
    first_post(r)
    tab_press(r, BUTTON, "زیاتر")
    tab_press(r, BUTTON, "داگرتنی وێنە")
    picture_saved(ctx, r, service)


def road_reader_mouse(ctx):
    """A downloaded volume opened from My books in the built-in reader (the card's menu); the
    wheel turns to its next page."""
    service = ctx.service()
    r = ctx.program(service)
    open_section(r, "بیروباوەڕ")
    download(r, service, "بنەماکانی تەوەکول")
    r.press(BUTTON, KU["back"])
    r.press(TAB, KU["my_books"])
    card_menu(r, "بنەماکانی تەوەکول", "کردنەوە لە خوێنەری بەرنامەکە")
    turn_a_page(r, lambda: r.wheel(640, 400, 15))

ROADS = [
    ("section-mouse", road_section),
    ("section-mouse-english", road_section_english),
    ("section-mouse-arabic", road_section_arabic),
    ("book-qr-mouse", road_book_qr_mouse),
    ("book-link-and-author-mouse", road_book_link_and_author_mouse),
    ("theme-home-button", road_theme_home_button),
    ("posts-mouse", road_posts_mouse),
    ("posts-react-and-link", road_posts_react_and_link),
    ("support-list-mouse", road_support_list_mouse),
    ("support-new-ticket-mouse", road_support_new_ticket_mouse),
    ("support-older-messages-mouse", road_support_older_messages_mouse),
    ("my-books-search-mouse", road_my_books_search_mouse),
    ("my-books-manage-mouse", road_my_books_manage_mouse),
    ("my-books-manage-keys", road_my_books_manage_keys),
    ("settings-mouse", road_settings_mouse),
    ("settings-keyboard", road_settings_keyboard),
    ("settings-keyboard-english", road_settings_keyboard_english),
    ("settings-keyboard-arabic", road_settings_keyboard_arabic),
    ("keyboard", road_keyboard),
    ("section-keyboard", road_section_keyboard),
    ("section-keyboard-english", road_section_keyboard_english),
    ("section-keyboard-arabic", road_section_keyboard_arabic),
    ("book-keyboard", road_book_keyboard),
    ("download-keyboard", road_download_keyboard),
    ("posts-keyboard", road_posts_keyboard),
    ("image-viewer-back-key", road_image_viewer_back_key),
    ("support-keyboard", road_support_keyboard),
    ("support-older-messages-keyboard", road_support_older_messages_keyboard),
    ("posts-picture-and-new-books-mouse", road_posts_picture_and_new_books_mouse),
    ("posts-picture-save-keyboard", road_posts_picture_save_keyboard),
    ("reader-mouse", road_reader_mouse),
    ("failures", road_failures),
    ("failures-keyboard", road_failures_keyboard),
    ("service-back", road_service_back),
    ("service-back-keyboard", road_service_back_keyboard),
]

# Roads written but not yet passing: each waits on the mend its comment names,
# not run by the suite: run one with run_roads.py --waiting NAME once it is mended.
WAITING = []
