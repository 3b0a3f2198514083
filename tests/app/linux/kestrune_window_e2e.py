#!/usr/bin/env python3
"""The real kestrune window under Xvfb, driven with xdotool like a user drives it.

Usage: kestrune_window_e2e.py KESTRUNE MKIPOD KESTRUNE_CLI

The document is read back through the program's test hook: SIGUSR1 makes it write the same JSON
dump kestrune-headless writes to the file KESTRUNE_DUMP_FILE names. What the window should show
comes from elsewhere: the screen's size, the device's own files, and kestrune-cli's listing.
"""
import hashlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

SCREEN = (1280, 1024)
WINDOW = (900, 623)
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(predicate, seconds=20.0, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class Window:
    def __init__(self, program, device, env, dump_file, timeout=60):
        self.dump_file = dump_file
        self.env = env
        self.process = subprocess.Popen([program, "--device", device], env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kestrune$"],
                               env=env, capture_output=True, text=True, timeout=timeout)
        self.id = found.stdout.split()[0]

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id], env=self.env,
                             capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def dump(self, seconds=20):
        if os.path.exists(self.dump_file):
            os.remove(self.dump_file)
        self.process.send_signal(signal.SIGUSR1)
        wait_for(lambda: os.path.exists(self.dump_file), seconds)
        with open(self.dump_file, encoding="utf-8") as f:
            return json.load(f)

    def click(self, element, button=1):
        x, y, _, _ = self.geometry()
        left, top, width, height = element["rect"]
        self.xdo("mousemove", "--sync", str(x + left + width // 2), str(y + top + height // 2))
        self.xdo("click", str(button))


def by_id(document, element_id):
    return next(e for e in document if e["id"] == element_id)


def inside(document, element_id):
    """The elements below the one with the id, in document order."""
    start = next(i for i, e in enumerate(document) if e["id"] == element_id)
    depth = document[start]["depth"]
    result = []
    for e in document[start + 1:]:
        if e["depth"] <= depth:
            break
        result.append(e)
    return result


def row_names(document, names):
    """The track names of the table's rows, in row order: each row's text is its number, then
    the name, then the other columns."""
    rows = [e for e in inside(document, "TabMusicList") if e["tag"] == "tr"]
    result = []
    for number, row in enumerate(rows, 1):
        rest = row["text"][len(str(number)):]
        matches = [n for n in names if rest.startswith(n)]
        result.append(max(matches, key=len) if matches else None)
    return result


def sort_key(name):
    decomposed = unicodedata.normalize("NFKD", name)
    return "".join(c for c in decomposed if not unicodedata.combining(c)).casefold()


def settings_values(path):
    """The Name=value lines of the settings key file, with its escapes undone."""
    values = {}
    if not os.path.exists(path):
        return values
    escapes = {"s": " ", "n": "\n", "r": "\r", "t": "\t", "\\": "\\"}
    for line in open(path, encoding="utf-8").read().splitlines():
        if "=" not in line or line.startswith("["):
            continue
        name, raw = line.split("=", 1)
        value, i = "", 0
        while i < len(raw):
            if raw[i] == "\\" and i + 1 < len(raw) and raw[i + 1] in escapes:
                value += escapes[raw[i + 1]]
                i += 2
            else:
                value += raw[i]
                i += 1
        values[name] = value
    return values


def file_digests(folder, under=""):
    digests = []
    for root, _, files in os.walk(os.path.join(folder, under)):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                digests.append(hashlib.sha256(f.read()).hexdigest())
    return sorted(digests)


def pixel(env, x, y):
    shot = os.path.join(env["KESTRUNE_TEST_TMP"], "screen.png")
    subprocess.run(["import", "-window", "root", shot], env=env, check=True, timeout=30)
    out = subprocess.run(["convert", shot, "-format", "%%[fx:int(255*r)],%%[fx:int(255*g)],%%[fx:int(255*b)]"
                          .replace("%%", "%"), "-crop", "1x1+%d+%d" % (x, y), "info:"],
                         capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.strip().split(","))


def main():
    kestrune, mkipod, cli = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        device = os.path.join(tmp, "ipod")
        subprocess.run([mkipod, "--demo", device], check=True, stdout=subprocess.DEVNULL)
        listing = json.loads(subprocess.run([cli, "list", "--device", device, "--json"], check=True,
                                            capture_output=True, text=True).stdout)
        tracks = listing["tracks"]
        names = [t["title"] for t in tracks]
        output = os.path.join(tmp, "Export Müsik")
        config = os.path.join(tmp, "config")
        os.makedirs(os.path.join(tmp, "home"))
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, HOME=os.path.join(tmp, "home"),
                   KESTRUNE_DUMP_FILE=os.path.join(tmp, "dump.json"), KESTRUNE_TEST_TMP=tmp,
                   GDK_BACKEND="x11", NO_AT_BRIDGE="1")
        env.pop("WAYLAND_DISPLAY", None)
        window = None
        try:
            # A key for the letter outside ASCII before the program starts, so that xdotool
            # does not remap a key while typing, which races with the program's reading of it.
            keymap = subprocess.run(["xmodmap", "-pke"], env=env, capture_output=True, text=True,
                                    check=True).stdout
            free = next(line.split()[1] for line in keymap.splitlines() if line.strip().endswith("="))
            subprocess.run(["xmodmap", "-e", "keycode %s = udiaeresis Udiaeresis" % free], env=env, check=True)
            window = Window(kestrune, device, env, env["KESTRUNE_DUMP_FILE"])
            x, y, width, height = window.geometry()
            centre = ((SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2)
            check((width, height) == WINDOW, "the window is %dx%d (%dx%d)" % (*WINDOW, width, height))
            check((x, y) == centre, "the window is centred at %s (%s)" % (centre, (x, y)))
            # The corner is cut away (the root window shows, black); a pixel further in is the page.
            check(pixel(env, x, y + height - 1) == (0, 0, 0), "the bottom-left corner is rounded off")
            check(pixel(env, x + 10, y + height - 1) != (0, 0, 0), "the bottom edge is the page's")

            document = wait_for(lambda: (lambda d: d if row_names(d, names) else None)(window.dump()))
            before = row_names(document, names)
            check(sorted(before, key=str) == sorted(names, key=str),
                  "the table shows the device's %d tracks" % len(names))

            # A press on the empty part of the top band moves the window; one on a button does not.
            spring = next(e for e in inside(document, "TopBand") if e["attributes"].get("class") == "spring")
            left, top, w, h = spring["rect"]
            window.xdo("mousemove", "--sync", str(x + left + w // 2), str(y + top + h // 2), "mousedown", "1")
            for step in range(1, 7):
                time.sleep(0.2)
                window.xdo("mousemove", str(x + left + w // 2 + 10 * step), str(y + top + h // 2 + 20 * step // 3))
            time.sleep(0.5)
            window.xdo("mouseup", "1")
            moved = wait_for(lambda: window.geometry()[:2] if window.geometry()[:2] != (x, y) else None, 5)
            check(moved == (x + 60, y + 40), "a drag on the top band moves the window by (60, 40) (%s)"
                  % (moved,))
            x, y, _, _ = window.geometry()
            rescan = by_id(document, "ToolbarReresh")["rect"]
            window.xdo("mousemove", "--sync", str(x + rescan[0] + 5), str(y + rescan[1] + 5), "mousedown", "1")
            window.xdo("mousemove", "--sync", str(x + rescan[0] + 45), str(y + rescan[1] + 45), "mouseup", "1")
            time.sleep(0.5)
            check(window.geometry()[:2] == (x, y), "a press on a button of the band does not move the window")

            window.click(by_id(document, "HeaderName"))
            ascending = wait_for(lambda: (lambda r: r if r != before else None)(row_names(window.dump(), names)))
            check(ascending == sorted(names, key=sort_key), "a click on Name sorts the rows by name")
            window.click(by_id(document, "HeaderName"))
            descending = wait_for(lambda: (lambda r: r if r != ascending else None)(row_names(window.dump(), names)))
            check(descending == list(reversed(ascending)), "a second click sorts them the other way")

            window.click(by_id(document, "selectallmusic"))

            def row_boxes(document):
                return [e for e in inside(document, "TabMusicList") if e["tag"] == "input"]

            # The click reaches the window through the X server: wait for the ticks, then judge.
            wait_for(lambda: all("checked" in e["states"] for e in row_boxes(window.dump())), 10)
            document = window.dump()
            boxes = row_boxes(document)
            check(len(boxes) == len(names) and all("checked" in e["states"] for e in boxes),
                  "select-all ticks every row (%d of %d)" %
                  (sum("checked" in e["states"] for e in boxes), len(names)))

            # Typed through the input method, with a letter outside ASCII.
            window.click(by_id(document, "EdtOutputPath"))
            window.xdo("key", "--clearmodifiers", "ctrl+a")
            window.xdo("type", "--delay", "100", output)
            document = window.dump()
            check(by_id(document, "EdtOutputPath")["text"] == output,
                  "the output folder is typed into EdtOutputPath (%r)" % by_id(document, "EdtOutputPath")["text"])
            for option in ("Opt_AddToItunes", "Opt_OpenTarget"):
                if "checked" in by_id(document, option)["states"]:
                    window.click(by_id(document, option))
            document = window.dump()
            check(not any("checked" in by_id(document, o)["states"] for o in ("Opt_AddToItunes", "Opt_OpenTarget")),
                  "the library and the folder opening are unticked")

            window.click(by_id(document, "ExportNow"))
            document = wait_for(lambda: (lambda d: d if by_id(d, "Finish")["visible"] else None)(window.dump()), 60)
            check(by_id(document, "CopyingProgress")["visible"], "ExportNow shows the progress panel")
            check(by_id(document, "Finish")["visible"], "the progress panel ends with Finish")
            window.click(by_id(document, "Finish"))
            document = wait_for(lambda: (lambda d: d if not by_id(d, "CopyingProgress")["visible"] else None)(window.dump()))
            check(not by_id(document, "CopyingProgress")["visible"], "Finish closes the progress panel")

            copied = file_digests(output)
            on_device = file_digests(device, os.path.join("iPod_Control", "Music"))
            check(len(copied) == len(names) and copied == on_device,
                  "the %d copies are the device's files, byte for byte (%d copied)" % (len(on_device), len(copied)))

            window.click(by_id(document, "ToolbarExit"))
            try:
                status = window.process.wait(30)
            except subprocess.TimeoutExpired:
                status = None
            check(status == 0, "ToolbarExit ends the program with status 0 (%s)" % status)
            settings = os.path.join(config, "kestrune", "settings.ini")
            saved = settings_values(settings)
            check(saved.get("OuputPath") == output and saved.get("OpenTarget") == "false",
                  "the settings file written at close holds the output folder and the options (%s)" % saved)

            # With a window manager: ToolbarMin iconifies, and the desktop's close saves and ends.
            openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                time.sleep(1)
                # A device that shows up after the start: the search finds none, then finds it.
                late = os.path.join(tmp, "late")
                os.makedirs(late)
                window = Window(kestrune, late, env, env["KESTRUNE_DUMP_FILE"])
                document = window.dump()
                check(by_id(document, "NodeviceDlg")["visible"], "without a device the window says so")
                subprocess.run([mkipod, "--demo", late], check=True, stdout=subprocess.DEVNULL)
                window.click(by_id(document, "ScanAgain"))
                document = wait_for(lambda: (lambda d: d if row_names(d, names) else None)(window.dump()))
                check(document and len(row_names(document, names)) == len(names) and
                      not by_id(document, "NodeviceDlg")["visible"],
                      "Search again finds the device written after the start")
                window.click(by_id(document, "ToolbarMin"))
                hidden = wait_for(lambda: subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--name", "^Kestrune$"], env=env,
                    capture_output=True).returncode != 0, 10)
                check(hidden, "ToolbarMin iconifies the window")
                window.xdo("windowmap", "--sync", window.id)
                window.xdo("windowfocus", "--sync", window.id)
                organized = "checked" in by_id(document, "Opt_Organized")["states"]
                window.click(by_id(window.dump(), "Opt_Organized"))
                check(wait_for(lambda: ("checked" in by_id(window.dump(), "Opt_Organized")["states"]) != organized, 5),
                      "Opt_Organized is clicked after the window came back")
                # Openbox's own binding: the close request reaches the program as the desktop's.
                window.xdo("windowfocus", "--sync", window.id)
                window.xdo("key", "--clearmodifiers", "alt+F4")
                try:
                    status = window.process.wait(30)
                except subprocess.TimeoutExpired:
                    status = None
                check(status == 0, "the window manager's close ends the program with status 0 (%s)" % status)
                saved = settings_values(settings)
                check(saved.get("Organized") == ("false" if organized else "true"),
                      "the window manager's close saves the changed option (%s)" % saved.get("Organized"))
            finally:
                openbox.terminate()
                openbox.wait()
        finally:
            if window and window.process.poll() is None:
                window.process.kill()
                window.process.wait()
            xvfb.terminate()
            xvfb.wait()
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
