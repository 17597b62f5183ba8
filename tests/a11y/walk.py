# What a screen reader meets in the real window, over AT-SPI: on each page, no control without a
# name, the focus somewhere on arrival, and a Tab walk whose every stop is named and drawn with
# the focus ring (seen in a screenshot of the stop, kept in OUTDIR); the tabs' shortcuts and the
# back key. Run by tests/a11y/walk, which gives it an X server and a session bus.
import os
import re
import subprocess
import sys
import threading
import time

import pyatspi
from PIL import Image
from Xlib import X
from Xlib import display as xdisplay

program, service, out = sys.argv[1:4]
problems = []


def problem(text):
    problems.append(text)
    print("problem:", text, flush=True)


def say(text):
    print(text, flush=True)


# ---- the service and the program ----

svc = subprocess.Popen([service, "--host", "127.0.0.1", "--port", "0"], stdout=subprocess.PIPE, text=True)
first = svc.stdout.readline().strip()
port = re.search(r"(\d+)$", first).group(1)
threading.Thread(target=lambda: [None for _ in svc.stdout], daemon=True).start()
env = dict(os.environ)
env["TOVREL_API_BASE"] = f"http://127.0.0.1:{port}/public/api/"
env["TOVREL_SITE_URL"] = f"http://127.0.0.1:{port}"
log = open(os.path.join(out, "program.log"), "w")
app_process = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)


def finish(code):
    app_process.terminate()
    svc.terminate()
    try:
        app_process.wait(10)
    except subprocess.TimeoutExpired:
        app_process.kill()
    sys.exit(code)


def wait_for(what, test, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = test()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.1)
    problem("timed out waiting for " + what)
    return None


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.get_process_id() == app_process.pid:
            return child
    return None


app = wait_for("the program on the accessibility bus", find_app, 40)
if app is None:
    finish(1)

# ---- the accessibility tree ----

ACTION_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LINK, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SCROLL_BAR,
}


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, found, depth=0):
    """The showing objects below `node`, depth first (what is not showing is left with its subtree)."""
    if node is None or depth > 60:
        return found
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None or not showing(child):
            continue
        found.append(child)
        walk(child, found, depth + 1)
    return found


def window():
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
            return child
    return None


def acts(node):
    if node.getRole() in ACTION_ROLES:
        return True
    if node.getState().contains(pyatspi.STATE_FOCUSABLE):
        return True
    try:
        return node.queryAction().nActions > 0
    except NotImplementedError:
        return False


def label(node):
    return f"{node.getRoleName()} '{node.name}'"


def unnamed_controls(where):
    nodes = walk(window(), [])
    bad = [n for n in nodes if acts(n) and not n.name.strip()]
    for n in bad:
        parent = n.parent
        problem(f"{where}: a {n.getRoleName()} without a name (in {label(parent) if parent else '?'})")
    return nodes


def focused():
    """The innermost object with the focus (the focus scopes around it say they have it too)."""
    found = None
    for n in walk(window(), []):
        if n.getState().contains(pyatspi.STATE_FOCUSED):
            found = n
    return found


# ---- the screen ----

xdisp = xdisplay.Display()
screen = xdisp.screen()


def screenshot():
    w, h = screen.width_in_pixels, screen.height_in_pixels
    raw = screen.root.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")


def band(box):
    """The points of a band around the edge of `box`, from 4 pixels inside to 6 outside: where a
    focus ring, or the border a text field draws when focused, lies."""
    x, y, w, h = box
    points = []
    for d in range(-4, 7):
        for px in range(x - d, x + w + d, 2):
            points += [(px, y - d), (px, y + h - 1 + d)]
        for py in range(y - d, y + h + d, 2):
            points += [(x - d, py), (x + w - 1 + d, py)]
    return points


def focus_seen(before, after, box):
    """The share of the band around `box` that the focus changed: the control drawn without the
    focus (the picture before Tab) against with it."""
    width, height = after.size
    old, new = before.load(), after.load()
    changed = total = 0
    for px, py in band(box):
        if not (0 <= px < width and 0 <= py < height):
            continue
        total += 1
        if sum(abs(a - b) for a, b in zip(old[px, py], new[px, py])) > 60:
            changed += 1
    return changed / total if total else 0.0


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)
    time.sleep(0.35)


shot_number = 0


def tab_walk(where, stops):
    """Tab through `stops` stops: each one named and drawn with its ring."""
    global shot_number
    seen = []
    before = screenshot()
    for _ in range(stops):
        key("Tab")
        node = wait_for(f"{where}: a focused object after Tab", focused, 3)
        if node is None:
            return
        if not node.name.strip():
            problem(f"{where}: Tab stops on a {node.getRoleName()} without a name")
        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        picture = screenshot()
        shot_number += 1
        picture.save(os.path.join(out, f"{shot_number:03d}-{where}.png"))
        share = focus_seen(before, picture, (ext.x, ext.y, ext.width, ext.height))
        if share < 0.1:
            problem(f"{where}: the focus does not show on {label(node)} (shot {shot_number:03d}, {share:.2f})")
        before = picture
        seen.append(node.name)
    say(f"{where}: Tab stops: " + " | ".join(seen))


def checked_tab():
    for n in walk(window(), []):
        if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.getState().contains(pyatspi.STATE_CHECKED):
            return n.name
    return None


def named(name, role=None):
    for n in walk(window(), []):
        if n.name == name and (role is None or n.getRole() == role):
            return n
    return None


# ---- the walk ----

win = wait_for("the window", window, 20)
if win is None:
    finish(1)
wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(app_process.pid)],
                     capture_output=True, text=True).stdout.split()
if wid:
    subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]])

# Home: the catalogue comes, the focus is somewhere from the start.
wait_for("home's sections", lambda: any(n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "ماڵەوە" not in n.name
                                         for n in walk(window(), [])), 20)
time.sleep(1)
if wait_for("the focus at start", focused, 5) is None:
    problem("home: nothing has the focus at start")
tabs = [n for n in walk(window(), []) if n.getRole() == pyatspi.ROLE_PAGE_TAB]
if len(tabs) != 4:
    problem(f"shell: {len(tabs)} page tabs, not 4")
first_tab = checked_tab()
if not first_tab:
    problem("shell: no tab is checked at start")
unnamed_controls("home")
tab_walk("home", 8)

# The tabs' shortcuts: each page is there, named, and walked.
for number, where in [(2, "my-books"), (3, "posts"), (4, "settings"), (1, "home-again")]:
    before = checked_tab()
    key(f"ctrl+{number}")
    now = wait_for(f"Ctrl+{number} to choose its tab", lambda: (checked_tab() != before or number == 1) and checked_tab(), 5)
    time.sleep(1.5)
    say(f"Ctrl+{number}: the checked tab is '{now}'")
    if number != 1 and now == before:
        problem(f"Ctrl+{number} does not change the tab")
    if wait_for(f"{where}: the focus on arrival", focused, 3) is None:
        problem(f"{where}: nothing has the focus on arrival")
    unnamed_controls(where)
    if number != 1:
        tab_walk(where, 6)
if checked_tab() != first_tab:
    problem("Ctrl+1 does not go back to the first tab")
key("alt+2")
if wait_for("Alt+2 to choose the second tab", lambda: checked_tab() != first_tab, 5) is None:
    problem("Alt+2 does not change the tab")
key("ctrl+1")

# Into a section by the keyboard, and back with Alt+Left.
wait_for("home again", lambda: checked_tab() == first_tab, 5)
time.sleep(1)
node = None
for _ in range(40):
    key("Tab")
    node = focused()
    # A section's card reads its name and its count of books.
    if node is not None and node.getRole() == pyatspi.ROLE_PUSH_BUTTON and ", " in node.name:
        break
say(f"books: opening '{node.name if node else ''}'")
key("Return")
time.sleep(2)
if wait_for("books: the focus on arrival", focused, 5) is None:
    problem("books: nothing has the focus on arrival")
else:
    say(f"books: the focus is on {label(focused())}")
unnamed_controls("books")
tab_walk("books", 5)
key("alt+Left")
time.sleep(1.5)
if not named(first_tab, pyatspi.ROLE_PAGE_TAB):
    problem("Alt+Left does not go back to the shell")

# Escape is the shell's: pressed on the shell, nothing closes and the focus stays.
before = focused()
key("Escape")
if before is not None and focused() is None:
    problem("Escape loses the focus")

say(f"{shot_number} Tab stops looked at; {len(problems)} problems")
finish(1 if problems else 0)
