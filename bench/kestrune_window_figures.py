#!/usr/bin/env python3
"""Figures of the real kestrune window with a 40,000-track device, under Xvfb.

Usage: kestrune_window_figures.py KESTRUNE MKIPOD [RUNS]

For each run: the time from starting the process to its first paint (as the program logs it
from main, as seen from outside until the log says so, and the processor time the process used
until then), its resident memory once shown and after scrolling, and the engine's time for each
frame painted while the wheel scrolls the table 60 notches down and 60 up (wall and processor
time of the UI thread). Prints each run and the medians. Build with linux-release. On a machine
shared with other work, the processor times are the ones to compare with the targets.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        number += os.read(read_end, 16)
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def rss_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def log_lines(path):
    with open(path) as f:
        return f.read().splitlines()


def main():
    kestrune, mkipod = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as tmp:
        device = os.path.join(tmp, "ipod")
        subprocess.run([mkipod, "--tracks", "40000", "--playlists", "50", "--no-media", device],
                       check=True, stdout=subprocess.DEVNULL)
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   NO_AT_BRIDGE="1")
        results = []
        try:
            for run in range(runs):
                log = os.path.join(tmp, "frames-%d.log" % run)
                env["KESTRUNE_FRAME_LOG"] = log
                begun = time.monotonic()
                program = subprocess.Popen([kestrune, "--device", device], env=env)
                while not (os.path.exists(log) and any(l.startswith("first-paint-us") for l in log_lines(log))):
                    time.sleep(0.002)
                outside_ms = (time.monotonic() - begun) * 1000
                inside_ms = int(next(l for l in log_lines(log) if l.startswith("first-paint-us")).split()[1]) / 1000
                # nan for a program that logs no processor times (an older build measured beside).
                cpu_ms = next((int(l.split()[1]) / 1000 for l in log_lines(log)
                               if l.startswith("first-paint-cpu-us")), float("nan"))
                time.sleep(1.0)
                shown_mb = rss_mb(program.pid)
                before = len(log_lines(log))
                # Over the track table of the centred window.
                subprocess.run(["xdotool", "mousemove", "--sync", str(190 + 550), str(200 + 300)], env=env, check=True)
                subprocess.run(["xdotool", "click", "--repeat", "60", "--delay", "30", "5"], env=env, check=True)
                subprocess.run(["xdotool", "click", "--repeat", "60", "--delay", "30", "4"], env=env, check=True)
                time.sleep(1.0)
                painted = [l.split() for l in log_lines(log)[before:] if l.startswith("paint-us")]
                frames = [int(p[1]) / 1000 for p in painted]
                frames_cpu = [int(p[4]) / 1000 if len(p) > 4 else float("nan") for p in painted]
                scrolled_mb = rss_mb(program.pid)
                program.terminate()
                program.wait()
                result = (inside_ms, outside_ms, cpu_ms, shown_mb, scrolled_mb, len(frames),
                          statistics.median(frames) if frames else 0, max(frames) if frames else 0,
                          statistics.median(frames_cpu) if frames else 0, max(frames_cpu) if frames else 0)
                results.append(result)
                print("run %d: first paint %.0f ms from main, %.0f ms from spawn, %.0f ms of processor time; "
                      "RSS %.0f MB shown, %.0f MB after scrolling; %d frames while scrolling, engine "
                      "median %.2f ms, max %.2f ms (processor time: median %.2f ms, max %.2f ms)"
                      % (run + 1, *result), flush=True)
        finally:
            xvfb.terminate()
            xvfb.wait()
        median = [statistics.median(r[i] for r in results) for i in range(10)]
        print("median of %d runs: first paint %.0f ms from main, %.0f ms from spawn, %.0f ms of processor "
              "time; RSS %.0f MB shown, %.0f MB after scrolling; %d frames, engine median %.2f ms, max "
              "%.2f ms (processor time: median %.2f ms, max %.2f ms)" % (runs, *median))


if __name__ == "__main__":
    main()
