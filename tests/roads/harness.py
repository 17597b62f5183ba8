"""The desk a road runs on: a private X server, D-Bus session and accessibility bus, the stand-in
library service and the real program, and the reader's hands (X pointer and key events) and eyes
(the accessibility tree, screenshots, the service's request log, files on disk).

Nothing here calls into the program: controls are found by their role and accessible name, as a
screen reader finds them, and pressed or typed into with real X events.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 800

# What Qt prints for a QML file that failed somewhere (the program's own pattern, kept in step).
QML_WARNING = re.compile(r"\.qml(:\d+)*: |^QQml\w*: |^<Unknown File>: |Component is not ready|bound component")


class RoadFailure(Exception):
    pass


class StaleControl(RoadFailure):
    """A control found in the tree that left the window before it was pressed."""


def _wait_for(predicate, timeout, what, interval=0.1):
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the tree changes under our feet; try again
            last_error = error
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error})" if last_error else ""
            raise RoadFailure(f"waited {timeout:.0f} s for {what}{extra}")
        time.sleep(interval)


class Desktop:
    """Xvfb (kept alive between clients with -noreset, so the keyboard layout stays), a private
    session bus with the accessibility bus, and the Kurdish keyboard layout."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.procs = []
        self.env = {}

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
             "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.workdir, "xvfb.log"), "w"))
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RoadFailure("Xvfb did not start")
        runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = {"DISPLAY": f":{number}", "XDG_RUNTIME_DIR": runtime}
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                               stdout=subprocess.PIPE, env=self.full_env(), text=True)
        self.procs.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise RoadFailure("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=self.full_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(launcher)
        _wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.full_env(), capture_output=True).returncode == 0,
            10, "the accessibility bus")
        subprocess.run(["setxkbmap", "-layout", "iq,us", "-variant", "ku_ara,", "-option", ""],
                       env=self.full_env(), check=True)
        # The harness itself talks to the same buses (pyatspi reads them when first imported).
        os.environ.update(self.env)

    def full_env(self, extra=None):
        env = dict(os.environ)
        env.update(self.env)
        if extra:
            env.update(extra)
        return env

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()


class Service:
    """The stand-in library service on a free loopback port, with its request log."""

    def __init__(self, path, workdir, options=()):
        self.path = path
        self.log_path = os.path.join(workdir, "requests.jsonl")
        self.options = list(options)
        self.proc = None
        self.port = None

    def start(self, port=0):
        open(self.log_path, "a").close()
        self.proc = subprocess.Popen([self.path, "--port", str(port), "--log", self.log_path] + self.options,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.proc.stdout.readline().strip()
        if not first.startswith("port "):
            raise RoadFailure(f"the service did not start: {first!r}")
        self.port = int(first.split()[1])
        return self

    @property
    def api(self):
        return f"http://127.0.0.1:{self.port}/public/api/"

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)

    def requests(self, endpoint=None):
        out = []
        with open(self.log_path, encoding="utf-8") as log:
            for line in log:
                line = line.strip()
                if not line:
                    continue
                entry = json.loads(line)
                if endpoint is None or entry.get("endpoint") == endpoint:
                    out.append(entry)
        return out


class App:
    """The real program, started on the service with a private home and data folder."""

    SITE = "https://library.tovrel.example"

    def __init__(self, path, desktop, workdir, service, settings=None):
        self.path = path
        self.desktop = desktop
        self.workdir = workdir
        self.service = service
        self.home = os.path.join(workdir, "home")
        self.data = os.path.join(workdir, "data")
        self.output_path = os.path.join(workdir, "program-output.txt")
        self.proc = None
        self.root = None
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.data, exist_ok=True)

    def env(self):
        return self.desktop.full_env({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "TOVREL_DATA_DIR": self.data,
            "TOVREL_API_BASE": self.service.api,
            "TOVREL_SITE_URL": self.SITE,
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QUICK_BACKEND": "software",
            "QT_LOGGING_RULES": "tovrel.*.debug=false",
            "LANG": "C.UTF-8",
            # Every message on the standard error, which the road reads, never a system log.
            "QT_FORCE_STDERR_LOGGING": "1",
        })

    def start(self, args=()):
        self.output = open(self.output_path, "a")
        self.proc = subprocess.Popen([self.path] + list(args), env=self.env(), stdout=self.output,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        return self

    def launch_again(self, args):
        """A second launch, as the desktop makes one for a link: it hands the link over and leaves."""
        return subprocess.run([self.path] + list(args), env=self.env(), capture_output=True, text=True, timeout=30)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "output", None):
            self.output.close()

    def qml_warnings(self):
        if not os.path.exists(self.output_path):
            return []
        with open(self.output_path, encoding="utf-8", errors="replace") as out:
            return [line.rstrip() for line in out if QML_WARNING.search(line)]


def run(cmd, env, **kwargs):
    return subprocess.run(cmd, env=env, capture_output=True, text=True, **kwargs)


class Reader:
    """The reader's hands and eyes on one running program."""

    def __init__(self, desktop, app, service, workdir, log):
        import pyatspi  # after the desktop's buses are in the environment

        self.atspi = pyatspi
        self.desktop = desktop
        self.app = app
        self.service = service
        self.workdir = workdir
        self.log = log
        self.env = desktop.full_env()
        self.shots = 0

    # -- the tree ---------------------------------------------------------------------------

    def app_root(self):
        pid = self.app.proc.pid
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            try:
                if child is not None and child.get_process_id() == pid:
                    return child
            except Exception:
                continue
        return None

    def wait_started(self, timeout=30):
        self.log(f"wait for the program (pid {self.app.proc.pid}) to show its window")

        def window():
            if self.app.proc.poll() is not None:
                raise RoadFailure(f"the program left with status {self.app.proc.returncode}")
            root = self.app_root()
            if root is None or root.childCount == 0:
                return None
            frame = root.getChildAtIndex(0)
            ext = frame.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
            return frame if ext.width > 100 else None

        self.frame = _wait_for(window, timeout, "the program's window in the accessibility tree")
        self.focus_window()
        return self.frame

    def focus_window(self):
        found = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.proc.pid)], self.env)
        ids = found.stdout.split()
        if ids:
            self.window_id = ids[-1]
            run(["xdotool", "windowfocus", "--sync", self.window_id], self.env)

    def walk(self, node=None, showing_only=True):
        node = node or self.frame
        stack = [node]
        while stack:
            current = stack.pop()
            if current is None:
                continue
            yield current
            try:
                count = current.childCount
            except Exception:
                continue
            for i in range(count - 1, -1, -1):
                try:
                    child = current.getChildAtIndex(i)
                except Exception:
                    continue
                if child is None:
                    continue
                if showing_only:
                    try:
                        if not child.getState().contains(self.atspi.STATE_SHOWING):
                            continue
                    except Exception:
                        continue
                yield from self.walk(child, showing_only)

    def all_nodes(self, role=None, name=None, contains=None, within=None):
        out = []
        for node in self.walk(within):
            try:
                if role is not None and node.getRoleName() != role:
                    continue
                label = node.name or ""
                if name is not None and label != name:
                    continue
                if contains is not None and contains not in label:
                    continue
            except Exception:
                continue
            out.append(node)
        return out

    def find(self, role=None, name=None, contains=None, timeout=15, within=None, index=0):
        what = f"{role or 'a control'} named {name or contains!r}"

        def look():
            nodes = [n for n in self.all_nodes(role, name, contains, within) if self.extents(n)[2] > 0]
            return nodes[index] if len(nodes) > index else None

        return self._wait(look, timeout, what)

    def absent(self, role=None, name=None, contains=None, timeout=10):
        self._wait(lambda: not self.all_nodes(role, name, contains), timeout,
                   f"{role or 'a control'} named {name or contains!r} to go away")

    def texts(self):
        out = []
        for node in self.walk():
            try:
                label = node.name
                if label:
                    out.append(label)
                text = node.queryText() if node.getRoleName() in ("text", "entry", "label", "static") else None
                if text is not None:
                    content = text.getText(0, -1)
                    if content and content != label:
                        out.append(content)
            except Exception:
                continue
        return out

    def tree(self, limit=200):
        """The showing part of the window's tree, a line per node: role, name, place."""
        lines = []
        for node in self.walk():
            try:
                x, y, w, h = self.extents(node)
                focus = " (focused)" if node.getState().contains(self.atspi.STATE_FOCUSED) else ""
                lines.append(f"{node.getRoleName()} {node.name!r} at {x},{y} {w}x{h}{focus}")
            except Exception:
                continue
            if len(lines) >= limit:
                lines.append("…")
                break
        return lines

    def extents(self, node):
        ext = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return ext.x, ext.y, ext.width, ext.height

    def text_of(self, node):
        return node.queryText().getText(0, -1)

    def focused(self):
        """The control with the keyboard's focus: the innermost focused node (a page's pane
        says it is focused too while a control inside it is). While a pop-up holds the focus the
        control that opened it may still say it is focused; the pop-up's own one is what a screen
        reader follows, so a focused node inside a dialog wins."""
        found = None
        in_dialog = None
        for node in self.walk():
            try:
                if node.getState().contains(self.atspi.STATE_FOCUSED) and node.getRoleName() != "layered pane":
                    found = node
                    if self._inside_dialog(node):
                        in_dialog = node
            except Exception:
                continue
        return in_dialog or found

    @staticmethod
    def _inside_dialog(node):
        parent = node.parent
        for _ in range(30):
            if parent is None:
                return False
            if parent.getRoleName() == "dialog":
                return True
            parent = parent.parent
        return False

    def describe(self, node):
        if node is None:
            return "nothing"
        try:
            return f"{node.getRoleName()} {node.name!r}"
        except Exception:
            return "a control that has gone"

    def _wait(self, predicate, timeout, what):
        try:
            return _wait_for(predicate, timeout, what)
        except RoadFailure:
            raise

    def wait(self, predicate, timeout, what):
        return _wait_for(predicate, timeout, what)

    # -- the hands --------------------------------------------------------------------------

    # Roles a reader presses or types into, and the dialogs that hold them: where these stand is
    # what a press depends on.
    PRESSABLE = {"push button", "page tab", "link", "check box", "radio button", "toggle button", "text",
                 "entry", "combo box", "list item", "menu item", "dialog", "slider", "spin button"}
    # Longer than any of the window's transitions (a page slides in 300 ms, a sheet in 250 ms).
    SETTLE = 0.35

    def layout(self):
        """Where every pressable control of the window stands: (role, x, y, w, h), sorted."""
        out = []
        for node in self.walk():
            try:
                role = node.getRoleName()
                if role in self.PRESSABLE:
                    out.append((role,) + self.extents(node))
            except Exception:
                continue
        return sorted(out)

    def settled(self, node, timeout=6):
        """Waits until the window holds still (two looks SETTLE apart see every control in the
        same place, so no page or sheet is sliding: a page that slides reports its controls where
        they will be until it has arrived), then gives the node's place; StaleControl when the node
        is no longer in the window. A window that never holds still (a download counting) is
        taken as it is once the node itself has stayed put for three looks."""
        deadline = time.monotonic() + timeout
        last = self.layout()
        places = []
        while True:
            try:
                places.append(self.extents(node))
                showing = node.getState().contains(self.atspi.STATE_SHOWING)
            except Exception:
                raise StaleControl(f"{self.describe(node)} went from the window")
            if not showing:
                raise StaleControl(f"{self.describe(node)} is no longer shown")
            time.sleep(self.SETTLE)
            now = self.layout()
            role = self.describe_role(node)
            place = places[-1]
            if now == last and (role not in self.PRESSABLE or (role,) + place in now):
                return place
            if time.monotonic() > deadline:
                if len(places) >= 3 and places[-1] == places[-2] == places[-3]:
                    return place
                raise RoadFailure(f"the window never held still around {self.describe(node)}")
            last = now

    def describe_role(self, node):
        try:
            return node.getRoleName()
        except Exception:
            return None

    def click(self, node, button=1, where=(0.5, 0.5)):
        """One press of the pointer on the control, once the window holds still. Sent once: a
        press is never repeated (a second one could land on the page the first one opened)."""
        x, y, w, h = self.settled(node)
        px, py = int(x + w * where[0]), int(y + h * where[1])
        self.log(f"click {self.describe(node)} at {px},{py}")
        self.point(px, py, button)

    def point(self, px, py, button=1, repeat=1):
        self.move(px, py)
        run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)], self.env)

    def press(self, role=None, name=None, contains=None, timeout=15, index=0, within=None):
        """Finds the control and presses it once. A control that goes before it was pressed (its
        page was leaving) is looked for again; nothing is pressed twice, since the pointer is
        sent only once the window holds still and the control is still in it."""
        for attempt in range(4):
            node = self.find(role, name, contains, timeout, within=within, index=index)
            try:
                self.click(node)
                return node
            except StaleControl as gone:
                self.log(f"{gone}; looking again (nothing was pressed)")
                if attempt == 3:
                    raise RoadFailure(str(gone))
        return None

    def move(self, px, py):
        # Not `mousemove --sync`: it waits for a motion that never comes when the pointer is
        # already there.
        run(["xdotool", "mousemove", str(px), str(py)], self.env)
        time.sleep(0.05)

    def scroll(self, node, clicks, down=True):
        x, y, w, h = self.extents(node)
        self.wheel(int(x + w / 2), int(y + h / 2), clicks, down, self.describe(node))

    def wheel(self, px, py, clicks, down=True, what=None):
        self.log(f"turn the wheel {'down' if down else 'up'} {clicks} times at {px},{py}"
                 + (f" over {what}" if what else ""))
        self.move(px, py)
        run(["xdotool", "click", "--repeat", str(clicks), "--delay", "60", "5" if down else "4"], self.env)

    def key(self, *keys):
        self.log(f"key {' '.join(keys)}")
        self.focus_window()
        for k in keys:
            run(["xdotool", "key", "--clearmodifiers", "--delay", "60", k], self.env)
            time.sleep(0.05)

    def type(self, text):
        self.log(f"type {text!r}")
        self.focus_window()
        run(["xdotool", "type", "--delay", "120", text], self.env)

    def tab_to(self, predicate, what, back=False, limit=60):
        """Tab (or Shift+Tab) until the focused control is what the predicate wants."""
        for _ in range(limit):
            node = self.focused()
            if node is not None and predicate(node):
                return node
            self.key("shift+Tab" if back else "Tab")
            time.sleep(0.15)
        raise RoadFailure(f"{limit} presses of {'Shift+' if back else ''}Tab never reached {what}"
                          f" (the focus is on {self.describe(self.focused())})")

    # -- the eyes ---------------------------------------------------------------------------

    def screenshot(self, label, numbered=True):
        if numbered:
            self.shots += 1
            label = f"{self.shots:02d}-{label}"
        path = os.path.join(self.workdir, f"{label}.png")
        run(["import", "-window", "root", path], self.env, check=False)
        return path

    def pixel(self, shot, x, y):
        out = run(["convert", shot, "-format", f"%[pixel:p{{{int(x)},{int(y)}}}]", "info:"], self.env).stdout.strip()
        numbers = [float(v) for v in re.findall(r"[\d.]+", out)[:3]]
        if "%" in out:
            numbers = [v * 2.55 for v in numbers]
        return tuple(int(round(v)) for v in numbers)

    def picture_difference(self, one, other):
        """How far two pictures of the same size differ (0 the same, 1 wholly), None when they
        are not pictures of one size."""
        sizes = [run(["identify", "-format", "%w %h", path], self.env).stdout.strip() for path in (one, other)]
        if not sizes[0] or sizes[0] != sizes[1]:
            return None
        out = run(["compare", "-metric", "RMSE", one, other, "null:"], self.env).stderr
        found = re.search(r"\(([\d.e-]+)\)", out)
        return float(found.group(1)) if found else None

    def decode_qr(self, node, label="qr"):
        shot = self.screenshot(label)
        x, y, w, h = self.extents(node)
        crop = os.path.join(self.workdir, f"{label}-crop.png")
        pad = 12
        run(["convert", shot, "-crop", f"{w + 2 * pad}x{h + 2 * pad}+{max(0, x - pad)}+{max(0, y - pad)}",
             "+repage", crop], self.env)
        result = run(["zbarimg", "--quiet", "--raw", crop], self.env)
        return result.stdout.strip()
