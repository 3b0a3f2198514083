#!/usr/bin/env python3
"""Drives the real Kestrune.exe under Wine through an export with the desktop library's sync
(see kestrune_library_sync.sh, which prepares the device, the drive and the library's script).
Usage: kestrune_library_sync.py WIN64_BUILD_DIR WORK_DIR WINEPREFIX SERVER_DLL

What must be seen comes from elsewhere: the copies are known by the device's own bytes, the
order of the calls is the sync's as the library's automation is used, written out here line by
line, and the progress lines are the texts the window is known to show.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kestrune_window import Program, check, failures, reg_set, wait_for, xdo  # noqa: E402

FIRST = r"C:\kestrune-sync-export"
SECOND = r"C:\kestrune-sync-alone"
RELOCATED = r"C:\Library\Music\Bravo.wav"
MISSING_TEXT = ("Failed to sync music/video/playlist back to iTunes.\r\n"
                "Please make sure you have iTunes installed on your computer!")
MISSING_TITLE = "iTunes not found!"
TRACKS = ["Alpha", "Bravo", "Charlie", "Delta", "Echo"]  # ids 1 to 5
PROGRAM_FILES_PROGRAM = r"C:\Program Files\iTunes\iTunes.exe"
APP_PATHS_PROGRAM = r"C:\kestrune-sync-program\iTunes.exe"
APP_PATHS = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\iTunes.exe"


def place_program(windows, prefix, path):
    """Puts the library program's stand-in at the Windows path."""
    target = os.path.join(prefix, "drive_c", *path[3:].split("\\"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copy(os.path.join(windows, "tests/recording_library/library_program.exe"), target)


def launches(work):
    path = os.path.join(work, "launched.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Window:
    def __init__(self, windows, work):
        self.probe = os.path.join(windows, "tests/app/win32/window_text_probe.exe")
        self.document = os.path.join(work, "document.json")
        self.program = Program(windows)
        self.origin = self.program.geometry()

    def run_probe(self, *args):
        return subprocess.run(["wine", self.probe, *args], capture_output=True, text=True,
                              timeout=60)

    def dump(self):
        if os.path.exists(self.document):
            os.remove(self.document)
        if self.run_probe("dump").returncode != 0:
            return None
        return elements(self.document)

    def click(self, element_id):
        left, top, width, height = self.dump()[element_id]["rect"]
        x, y = self.origin[0] + left + width // 2, self.origin[1] + top + height // 2
        xdo("mousemove", "--sync", str(x), str(y))
        xdo("click", "1")
        time.sleep(0.3)

    def messages(self):
        lines = self.run_probe("messages").stdout.replace("\r", "").splitlines()
        return [json.loads(line) for line in lines if line.startswith("{")]


def elements(path):
    with open(path, encoding="utf-8") as f:
        return {e["id"]: e for e in json.load(f) if e["id"]}


def progress(document):
    return document["CopyingProgressTitle"]["text"], document["CopyingProgressMusicName"]["text"]


def finished(window):
    document = window.dump()
    return document if document and document["Finish"]["visible"] else None


def copies(folder):
    """The Windows path of each track's copy, by the device file's bytes."""
    found = {}
    for name in os.listdir(folder):
        found[digest(os.path.join(folder, name))] = name
    return found


def expected_record(paths):
    """The calls of the sync of five copies and the playlists "Favourites" (1, 2, 3) and
    "Road Trip" (2, 4, 5) against the scripted library, in order."""
    lines = ["Application.LibraryPlaylist -> LibraryPlaylist"]
    for n, path in enumerate(paths, 1):
        status, tracks, track = "OperationStatus%d" % n, "TrackCollection%d" % n, "Track%d" % n
        location = RELOCATED if n == 2 else path
        lines += ['LibraryPlaylist.AddFile("%s") -> %s' % (path, status)]
        lines += ["%s.InProgress -> true" % status] * 3
        lines += ["%s.InProgress -> false" % status, "%s.Tracks -> %s" % (status, tracks),
                  "%s.Count -> 1" % tracks, "%s.Item(1) -> %s" % (tracks, track),
                  '%s.Location -> "%s"' % (track, location)]
    items = [["Playlist1.Kind -> 1"],
             ["Playlist2.Kind -> 2", "Playlist2.Smart -> true"],
             ["Playlist3.Kind -> 2", "Playlist3.Smart -> false", 'Playlist3.Name -> "favourites"'],
             ["Playlist4.Kind -> 4"]]

    def search(collection, last):
        found = ["Application.LibrarySource -> LibrarySource",
                 "LibrarySource.Playlists -> PlaylistCollection%d" % collection,
                 "PlaylistCollection%d.Count -> 4" % collection]
        for i in range(1, last + 1):
            found += ["PlaylistCollection%d.Item(%d) -> Playlist%d" % (collection, i, i)] + items[i - 1]
        return found

    added = [paths[0], RELOCATED, paths[2]]
    lines += search(1, 3)
    lines += ['Playlist3.AddFile("%s") -> OperationStatus%d' % (p, 6 + i) for i, p in enumerate(added)]
    lines += search(2, 4)
    lines += ['Application.CreatePlaylist("Road Trip") -> Playlist5']
    trip = [RELOCATED, paths[3], paths[4]]
    lines += ['Playlist5.AddFile("%s") -> OperationStatus%d' % (p, 9 + i) for i, p in enumerate(trip)]
    return lines


def export_through_window(window):
    window.click("selectallmusic")
    check(window.dump()["Opt_AddToItunes"]["states"].count("checked") == 1,
          "Opt_AddToItunes is ticked")
    window.click("ExportNow")


def with_library(windows, work, prefix, server):
    subprocess.run(["wine", "regsvr32", "/s", server], check=True, capture_output=True)
    reg_set(work, [("OuputPath", FIRST)])
    place_program(windows, prefix, PROGRAM_FILES_PROGRAM)
    window = Window(windows, work)
    try:
        export_through_window(window)
        done = wait_for(lambda: finished(window), 120, 0.5)
        check(done is not None, "the export with the library reaches Finish")
        if done:
            check(progress(done) == ("Finished 5 of 5......", "Done!"),
                  "the panel ends at Finished 5 of 5...... / Done! (%s)" % (progress(done),))
        device = os.path.join(work, "device", "iPod_Control", "Music")
        by_bytes = copies(os.path.join(prefix, "drive_c", FIRST[3:]))
        names = []
        for folder, file in (("F00", "AAAA"), ("F00", "BBBB"), ("F01", "CCCC"), ("F01", "DDDD"),
                             ("F02", "EEEE")):
            names.append(by_bytes.get(digest(os.path.join(device, folder, file + ".wav"))))
        check(names == [t + ".wav" for t in TRACKS], "the five copies are the device's files (%s)" % names)
        paths = [FIRST + "\\" + (name or "?") for name in names]
        with open(os.path.join(work, "library", "calls.txt"), encoding="utf-8") as f:
            record = f.read().splitlines()
        expected = expected_record(paths)
        check(record == expected, "the library was called in the sync's order (%d calls)" % len(record))
        if record != expected:
            for i, (got, want) in enumerate(zip(record + [""] * 99, expected + [""] * 99)):
                if got != want:
                    print("  first difference at line %d:\n    got  %s\n    want %s" % (i + 1, got, want))
                    break

        # What the window showed while each announced call was made.
        with open(os.path.join(work, "library", "announced.txt")) as f:
            announced = [line.split(" ", 1) for line in f.read().splitlines()]
        titles = []
        for number, call in announced:
            titles.append((call, progress(elements(os.path.join(work, "library", "dump-%s.json" % number)))))
        wanted = [("Application.LibraryPlaylist", "Syncing music back to iTunes 1 of 5......")]
        wanted += [("LibraryPlaylist.AddFile", "Adding music to iTunes master playlist %d of 5......" % n)
                   for n in range(1, 6)]
        wanted += [("Application.LibrarySource", "Rebuilding playlist %d of 2......" % n) for n in (1, 2)]
        check(titles == [(call, (title, "Please wait......")) for call, title in wanted],
              "the progress lines read from the document at each step: %s" %
              [t[1][0] for t in titles])
        check(window.messages() == [], "no message was shown")
        check(wait_for(lambda: launches(work), 10) == ['"%s"' % PROGRAM_FILES_PROGRAM],
              "the library's program below Program Files was started once, quoted (%s)" % launches(work))
        window.click("Finish")
        window.click("ToolbarExit")
        check(window.program.exit_code() == 0, "Kestrune.exe ends with exit code 0")
    finally:
        window.program.kill()


def without_library(windows, work, prefix, server):
    subprocess.run(["wine", "regsvr32", "/s", "/u", server], check=True, capture_output=True)
    reg_set(work, [("OuputPath", SECOND)])
    # The program is found through its App Paths entry this time.
    shutil.rmtree(os.path.join(prefix, "drive_c", "Program Files", "iTunes"))
    place_program(windows, prefix, APP_PATHS_PROGRAM)
    subprocess.run(["wine", "reg", "add", APP_PATHS, "/ve", "/t", "REG_SZ", "/d", APP_PATHS_PROGRAM,
                    "/f"], check=True, capture_output=True)
    if os.path.exists(os.path.join(work, "launched.txt")):
        os.remove(os.path.join(work, "launched.txt"))
    window = Window(windows, work)
    try:
        export_through_window(window)
        shown = wait_for(lambda: window.messages(), 60, 0.5)
        check(shown == [{"title": MISSING_TITLE, "text": MISSING_TEXT}],
              "one message, %r: %r (%s)" % (MISSING_TITLE, MISSING_TEXT, shown))
        check(progress(window.dump()) == ("Syncing music back to iTunes 1 of 5......", "Please wait......"),
              "while it shows, the panel stays at the opening step")
        window.run_probe("close", MISSING_TITLE)
        done = wait_for(lambda: finished(window), 60, 0.5)
        check(done is not None and progress(done) == ("Finished 5 of 5......", "Done!"),
              "the export still reaches Finished 5 of 5...... / Done!")
        time.sleep(1)
        check(window.messages() == [], "no second message follows")
        check(launches(work) == ['"%s"' % APP_PATHS_PROGRAM],
              "the program its App Paths entry names was started once, quoted (%s)" % launches(work))
        folder = os.path.join(prefix, "drive_c", SECOND[3:])
        check(sorted(os.listdir(folder)) == sorted(t + ".wav" for t in TRACKS),
              "the five copies are in place (%s)" % sorted(os.listdir(folder)))
        window.click("Finish")
        window.click("ToolbarExit")
        check(window.program.exit_code() == 0, "Kestrune.exe ends with exit code 0")
    finally:
        window.program.kill()


def main():
    windows, work, prefix, server = sys.argv[1:5]
    reg_set(work, [("Organized", "false"), ("AddToItunes", "true"), ("OpenTarget", "false")])
    with_library(windows, work, prefix, server)
    without_library(windows, work, prefix, server)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
