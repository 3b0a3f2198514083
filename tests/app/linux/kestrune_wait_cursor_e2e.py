#!/usr/bin/env python3
"""The wait cursor of the real kestrune window under Xvfb, read back from the X server.

Usage: kestrune_wait_cursor_e2e.py KESTRUNE MKIPOD

A rescan of a 40,000-track device runs on the UI thread for well over 100 ms. The cursor the
server shows over the window (XFixesGetCursorImage) must change to another one no sooner than
100 ms after the click, and the pointer's own cursor must come back once the scan is over.
"""
import ctypes
import hashlib
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kestrune_window_e2e import Window, by_id, check, failures, start_xvfb, wait_for  # noqa: E402


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.c_void_p), ("atom", ctypes.c_ulong),
                ("name", ctypes.c_char_p)]


class Cursor:
    """What the X server shows as the pointer, as a digest of its picture."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.fixes = ctypes.CDLL("libXfixes.so.3")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        self.fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())

    def digest(self):
        image = self.fixes.XFixesGetCursorImage(self.display)
        # Pixels are unsigned longs holding 32-bit ARGB.
        size = image.contents.width * image.contents.height * ctypes.sizeof(ctypes.c_ulong)
        value = hashlib.sha256(ctypes.string_at(image.contents.pixels, size)).hexdigest()
        self.x11.XFree(image)
        return value


def main():
    kestrune, mkipod = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as tmp:
        device = os.path.join(tmp, "ipod")
        subprocess.run([mkipod, "--tracks", "40000", "--playlists", "5", "--no-media", device],
                       check=True, stdout=subprocess.DEVNULL)
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   HOME=tmp, KESTRUNE_DUMP_FILE=os.path.join(tmp, "dump.json"), GDK_BACKEND="x11")
        env.pop("WAYLAND_DISPLAY", None)
        window = None
        try:
            window = Window(kestrune, device, env, env["KESTRUNE_DUMP_FILE"], timeout=300)
            document = window.dump(300)
            x, y, _, _ = window.geometry()
            rescan = by_id(document, "ToolbarReresh")["rect"]
            window.xdo("mousemove", "--sync", str(x + rescan[0] + rescan[2] // 2),
                       str(y + rescan[1] + rescan[3] // 2))
            cursor = Cursor(display)
            time.sleep(0.5)
            own = cursor.digest()
            clicked = time.monotonic()
            window.xdo("click", "1")
            shown_at = back_at = None
            end = clicked + 240
            while time.monotonic() < end:
                now, seen = time.monotonic(), cursor.digest()
                if shown_at is None and seen != own:
                    shown_at = now
                elif shown_at is not None and seen == own:
                    back_at = now
                    break
                time.sleep(0.003)
            check(shown_at is not None, "the rescan shows another cursor while it runs")
            if shown_at is not None:
                check(shown_at - clicked >= 0.1,
                      "no sooner than 100 ms after the click (%.0f ms)" % ((shown_at - clicked) * 1000))
            check(back_at is not None, "the pointer's own cursor comes back")
            time.sleep(0.5)
            check(cursor.digest() == own, "and the cursor stays the pointer's own")
            # The scan is over once the window answers again (the dump of 40,000 rows is itself
            # long work, with its own wait cursor).
            answered = window.dump(300)
            check(by_id(answered, "TabMusicList")["visible"], "after the rescan the table is shown")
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
