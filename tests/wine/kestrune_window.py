#!/usr/bin/env python3
"""Drives the real Kestrune.exe under Wine (see kestrune_window.sh, which prepares the display,
the drive and the layout). Usage: kestrune_window.py WIN64_BUILD_DIR WORK_DIR WINEPREFIX

What the window must show comes from elsewhere: the desktop's size, the device's own files,
the registry as `reg` reads it, and the element places of the headless window on the same page.
"""
import hashlib
import json
import os
import statistics
import subprocess
import sys
import time

SCREEN = (1920, 1080)
WINDOW = (900, 623)
EXPORT = r"C:\kestrune-window-export"
KEY = r"HKCU\Software\Kestrune"
failures = []
STARTED = time.monotonic()


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what + "  [%.1f s]" % (time.monotonic() - STARTED),
          flush=True)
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


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, timeout=30, capture_output=True,
                          text=True).stdout


def reg_set(work, values):
    """Sets the values under the key with one start of regedit."""
    path = os.path.join(work, "options.reg")
    with open(path, "w", encoding="utf-16", newline="\r\n") as f:
        f.write("Windows Registry Editor Version 5.00\n\n[%s]\n" % KEY.replace("HKCU", "HKEY_CURRENT_USER"))
        for name, value in values:
            f.write('"%s"="%s"\n' % (name, value.replace("\\", "\\\\")))
    subprocess.run(["wine", "regedit", "/S", path], check=True, capture_output=True)


def reg_values():
    out = subprocess.run(["wine", "reg", "query", KEY], capture_output=True, text=True).stdout
    values = {}
    for line in out.replace("\r", "").splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def digests(folder):
    found = []
    for root, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                found.append(hashlib.sha256(f.read()).hexdigest())
    return sorted(found)


class Program:
    """Kestrune.exe started through the probe, which reports when the window shows, its place,
    its region and, at the end, the exit code."""

    def __init__(self, windows):
        self.probe = subprocess.Popen(
            ["wine", os.path.join(windows, "tests/app/win32/kestrune_window_probe.exe"),
             os.path.join(windows, "src/app/win32/Kestrune.exe")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.facts = {}
        while "inset" not in self.facts and "region" not in self.facts.get("_none", {}):
            line = self.probe.stdout.readline()
            if not line:
                raise SystemExit("the probe ended early")
            words = line.split()
            self.facts[words[0]] = words[1:]
            if words[0] == "error":
                raise SystemExit("probe: " + line)
            if words[:2] == ["region", "none"]:
                break
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kestrune$"],
                               capture_output=True, text=True, timeout=30)
        self.id = found.stdout.split()[0]

    def geometry(self):
        out = xdo("getwindowgeometry", "--shell", self.id)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def exit_code(self, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            line = self.probe.stdout.readline()
            if not line:
                break
            if line.startswith("exit"):
                self.probe.wait(10)
                return int(line.split()[1])
        return None

    def kill(self):
        if self.probe.poll() is None:
            self.probe.kill()
            self.probe.wait()


def main():
    windows, work, prefix = sys.argv[1:4]
    layout = {e["id"]: e for e in json.load(open(os.path.join(work, "layout.json"))) if e["id"]}
    springs = [e for e in json.load(open(os.path.join(work, "layout.json")))
               if e["attributes"].get("class") == "spring"]
    export = os.path.join(prefix, "drive_c", "kestrune-window-export")

    def centre(element_id, origin):
        left, top, width, height = layout[element_id]["rect"]
        return origin[0] + left + width // 2, origin[1] + top + height // 2

    def click(element_id, origin):
        x, y = centre(element_id, origin)
        # Without --sync, which waits for ever when the pointer is already there; the server
        # keeps the move before the click.
        xdo("mousemove", str(x), str(y), "click", "1")

    def shot(name):
        path = os.path.join(windows, name)
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
        return path

    def pixel(path, x, y):
        out = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-format",
                              "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"],
                             capture_output=True, text=True, check=True).stdout
        return tuple(int(v) for v in out.strip().split(","))

    def crop_digest(path, origin, rect):
        left, top, width, height = rect
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, origin[0] + left,
                                                                       origin[1] + top), "rgb:-"],
                             capture_output=True, check=True).stdout
        return hashlib.sha256(out).hexdigest()

    reg_set(work, (("OuputPath", EXPORT), ("Organized", "false"), ("AddToItunes", "false"),
                   ("OpenTarget", "false")))

    program = Program(windows)
    try:
        facts = program.facts
        centred = ((SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2)
        check(facts.get("rect") == [str(v) for v in (*centred, *WINDOW)],
              "the window is at %s with size %s on %dx%d (%s)" % (centred, WINDOW, *SCREEN, facts.get("rect")))
        # GDI's rounded rectangles leave out their right and bottom edges: a region asked for one
        # pixel larger than the window covers it exactly.
        check(facts.get("region") == ["0", "0", str(WINDOW[0]), str(WINDOW[1])] and
              facts.get("corners") == ["0"] * 4 and facts.get("inset") == ["1"] * 4,
              "its region is the window with rounded corners: the corner pixels are cut, those "
              "5 px in are kept (%s)" % facts)
        origin = program.geometry()
        check(origin == centred, "the X window is where Windows put it (%s)" % (origin,))
        picture = shot("kestrune-window-wine.png")
        height = WINDOW[1]
        check(pixel(picture, origin[0], origin[1] + height - 1) == (0, 0, 0),
              "the bottom-left corner is cut off on the screen")
        check(pixel(picture, origin[0] + 10, origin[1] + height - 1) != (0, 0, 0),
              "the bottom edge is the page's")

        # A drag on the empty part of the top band moves the window; a press on a button does not.
        spring = next(e for e in springs if e["rect"][1] == 0)
        left, top, w, h = spring["rect"]
        x, y = origin[0] + left + w // 2, origin[1] + top + h // 2
        xdo("mousemove", "--sync", str(x), str(y), "mousedown", "1")
        for step in range(1, 7):
            time.sleep(0.1)
            xdo("mousemove", "--sync", str(x + 10 * step), str(y + 20 * step // 3))
        time.sleep(0.3)
        xdo("mouseup", "1")
        moved = wait_for(lambda: (lambda g: g if g != origin else None)(program.geometry()), 5)
        check(moved == (origin[0] + 60, origin[1] + 40),
              "a drag on the top band moves the window by (60, 40) (%s)" % (moved,))
        origin = program.geometry()
        rx, ry = centre("ToolbarReresh", origin)
        xdo("mousemove", "--sync", str(rx), str(ry), "mousedown", "1")
        xdo("mousemove", "--sync", str(rx + 40), str(ry + 40), "mouseup", "1")
        time.sleep(0.5)
        check(program.geometry() == origin, "a press on a button of the band does not move the window")

        # A header click sorts: the rows change on the screen.
        table = layout["TabMusicList"]["rect"]
        before = crop_digest(shot("kestrune-window-wine-before-sort.png"), origin, table)
        click("HeaderName", origin)
        time.sleep(0.5)
        after = crop_digest(shot("kestrune-window-wine-sorted.png"), origin, table)
        check(before != after, "a click on the Name header redraws the rows in another order")
        os.remove(os.path.join(windows, "kestrune-window-wine-before-sort.png"))

        click("selectallmusic", origin)
        time.sleep(0.3)
        click("ExportNow", origin)
        on_device = digests(os.path.join(work, "device", "iPod_Control", "Music"))
        copied = wait_for(lambda: (lambda d: d if len(d) == len(on_device) else None)(digests(export)), 60)
        time.sleep(1)
        copied = digests(export)
        check(copied == on_device, "the %d copies in %s are the device's files, byte for byte (%d copied)"
              % (len(on_device), EXPORT, len(copied or [])))
        # Finish closes the progress panel; the options can be clicked again after it.
        time.sleep(0.5)
        click("Finish", origin)
        time.sleep(0.5)
        check(reg_values().get("Organized") == "false", "the export saved the options as they were")
        click("Opt_Organized", origin)
        time.sleep(0.3)
        click("ToolbarExit", origin)
        status = program.exit_code()
        check(status == 0, "ToolbarExit ends Kestrune.exe with exit code 0 (%s)" % status)
        saved = reg_values()
        check(saved.get("OuputPath") == EXPORT and saved.get("Organized") == "true" and
              saved.get("AddToItunes") == "false" and saved.get("OpenTarget") == "false",
              "closing wrote the four values, the option changed after the export among them (%s)" % saved)
    finally:
        program.kill()

    # Start to first paint with 40,000 tracks: the drive now holds the big device.
    if not wait_for(lambda: os.path.exists(os.path.join(work, "big.done")), 300, 0.5):
        raise SystemExit("the 40,000-track device was not written")
    drive = os.path.join(prefix, "dosdevices", "e:")
    os.remove(drive)
    os.symlink(os.path.join(work, "big"), drive)
    times = []
    for _ in range(int(os.environ.get("KESTRUNE_WINE_FIGURE_RUNS", "1"))):
        program = Program(windows)
        try:
            times.append(float(program.facts["shown"][0]))
            origin = program.geometry()
            if len(times) > 1:
                click("ToolbarExit", origin)
                check(program.exit_code() == 0, "the 40,000-track window closes with exit code 0")
                continue
            shot("kestrune-window-wine-40000.png")
            # The system's close (Alt+F4 reaches DefWindowProc) saves the options as the exit
            # button does.
            organized = reg_values().get("Organized")
            click("Opt_Organized", origin)
            time.sleep(0.3)
            xdo("key", "alt+F4")
            check(program.exit_code() == 0, "Alt+F4 closes the 40,000-track window with exit code 0")
            flipped = reg_values().get("Organized")
            check(organized in ("true", "false") and flipped != organized,
                  "and saves the option changed before it (%s, then %s)" % (organized, flipped))
        finally:
            program.kill()
    print("start to first paint with 40,000 tracks: median %.0f ms of %s" %
          (statistics.median(times), ", ".join("%.0f" % t for t in times)))
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
