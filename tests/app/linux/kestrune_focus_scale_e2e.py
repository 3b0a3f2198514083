#!/usr/bin/env python3
"""The real kestrune window under Xvfb as the desktop changes around it: the keyboard focus
going to another window and back, and the screen's scale changing while it runs (announced by
an XSETTINGS manager, as desktops announce it).

Usage: kestrune_focus_scale_e2e.py KESTRUNE MKIPOD
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import kestrune_window_e2e
from kestrune_window_e2e import Window, by_id, check, failures, pixel, start_xvfb, wait_for

# Room for the window centred at its first size and then twice as large.
kestrune_window_e2e.SCREEN = (2800, 1900)


def other_window(env, program, device, known):
    """A second kestrune, to take the keyboard focus from the first; its window id."""
    process = subprocess.Popen([program, "--device", device], env=dict(env, KESTRUNE_DUMP_FILE=""))
    found = wait_for(lambda: [w for w in subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Kestrune$"], env=env,
        capture_output=True, text=True).stdout.split() if w != known], 60)
    return process, found[0] if found else None


def write_settings(path, scale):
    with open(path, "w", encoding="utf-8") as out:
        out.write("Gdk/WindowScalingFactor %d\nGdk/UnscaledDPI %d\n" % (scale, 96 * 1024))


def main():
    kestrune, mkipod = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as tmp:
        device = os.path.join(tmp, "ipod")
        subprocess.run([mkipod, "--demo", device], check=True, stdout=subprocess.DEVNULL)
        os.makedirs(os.path.join(tmp, "home"))
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   HOME=os.path.join(tmp, "home"), KESTRUNE_DUMP_FILE=os.path.join(tmp, "dump.json"),
                   KESTRUNE_TEST_TMP=tmp, GDK_BACKEND="x11", NO_AT_BRIDGE="1")
        for fixed in ("WAYLAND_DISPLAY", "GDK_SCALE", "GDK_DPI_SCALE"):
            env.pop(fixed, None)
        xsettings = os.path.join(tmp, "xsettingsd.conf")
        write_settings(xsettings, 1)
        manager = subprocess.Popen(["xsettingsd", "-c", xsettings], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = second = None
        try:
            time.sleep(0.5)
            window = Window(kestrune, device, env, env["KESTRUNE_DUMP_FILE"])
            document = wait_for(lambda: (lambda d: d if by_id(d, "TabMusicList")["text"] else None)(
                window.dump()))
            window.xdo("windowfocus", "--sync", window.id)
            window.click(by_id(document, "SearchText"))
            focused = lambda: "focus" in by_id(window.dump(), "SearchText")["states"]
            check(wait_for(focused, 5), "a click gives SearchText the focus")

            # The focus goes to another window: the field shows none; it comes back with the window.
            second, other = other_window(env, kestrune, os.path.join(tmp, "none"), window.id)
            check(other is not None, "a second window opens")
            if other:
                window.xdo("windowfocus", "--sync", other)
                check(wait_for(lambda: not focused(), 5),
                      "SearchText loses its focus look when the window loses the focus")
                window.xdo("windowfocus", "--sync", window.id)
                check(wait_for(focused, 5), "and gets it back with the window")
            second.terminate()
            second.wait(30)
            second = None

            # The scale changes while the program runs: the window is laid out and painted anew
            # at twice its size, the page where it was, the corners cut again.
            x, y, width, height = window.geometry()
            document = window.dump()
            spots = {}
            # Inside boxes of one colour: the top band's and the header's empty parts, and the
            # export button left of its label.
            for element, dx in ((next(e for e in document if e["attributes"].get("class") == "spring"), 4),
                                (next(e for e in document if e["attributes"].get("class") == "rest"), 4),
                                (by_id(document, "ExportNow"), 4)):
                left, top, w, h = element["rect"]
                spot = (left + dx, top + h // 2)
                spots[spot] = pixel(env, x + spot[0], y + spot[1])
            write_settings(xsettings, 2)
            manager.send_signal(signal.SIGHUP)
            doubled = wait_for(lambda: window.geometry()[2:] == (2 * width, 2 * height), 20)
            check(doubled, "the window is %dx%d at scale 2 (%s)" % (2 * width, 2 * height,
                                                                    window.geometry()[2:]))
            time.sleep(1)
            x, y, _, _ = window.geometry()
            for (left, top), colour in spots.items():
                check(pixel(env, x + 2 * left, y + 2 * top) == colour,
                      "the page at (%d, %d) is painted at scale 2 as at scale 1 (%s)" %
                      (left, top, colour))
            check(pixel(env, x, y + 2 * height - 1) == (0, 0, 0),
                  "the bottom-left corner is rounded off at scale 2")
            after = window.dump()
            check(by_id(after, "ExportNow")["rect"] == by_id(document, "ExportNow")["rect"],
                  "the layout stays in the page's own pixels")
            left, top, w, h = by_id(after, "HeaderName")["rect"]
            window.xdo("mousemove", "--sync", str(x + 2 * (left + w // 2)), str(y + 2 * (top + h // 2)))
            window.xdo("click", "1")
            check(wait_for(lambda: by_id(window.dump(), "HeaderName")["attributes"].get("state"), 5),
                  "a click still reaches its element at scale 2")
            check(window.process.poll() is None, "the program runs on")
        finally:
            for process in (window.process if window else None, second):
                if process and process.poll() is None:
                    process.kill()
                    process.wait()
            manager.terminate()
            manager.wait()
            xvfb.terminate()
            xvfb.wait()
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
