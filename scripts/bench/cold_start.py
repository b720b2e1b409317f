"""Times the desktop window's start under Xvfb by watching its framebuffer file.

Two kinds of start: a new installation (empty data folder, the owner's assistant comes first) and a
daily one (the same folder again, the sign-in screen). For each: the moment the loading text is on the
screen, and the moment the first screen covers more than the loading text.
"""

import argparse
import datetime
import os
import re
import shutil
import statistics
import struct
import subprocess
import tempfile
import time

WIDTH, HEIGHT = 1280, 900
# Where the loading text stands in the window (top-left corner of a window placed at 0,0).
TEXT_BOX = (24, 20, 200, 48)
GIVE_UP_S = 60


class Frame:
    def __init__(self, data: bytes):
        header = struct.unpack(">25I", data[:100])
        self.data = data
        self.offset = header[0] + header[19] * 12
        self.line = header[12]

    def pixel(self, x: int, y: int) -> tuple:
        at = self.offset + y * self.line + x * 4
        return self.data[at + 2], self.data[at + 1], self.data[at]


def differs(a: tuple, b: tuple, tolerance: int = 60) -> bool:
    return sum(abs(p - q) for p, q in zip(a, b)) > tolerance


def has_text(frame: Frame) -> bool:
    """Something other than the background inside the loading text's box, over a window that is drawn."""
    background = frame.pixel(600, 400)
    if background == (0, 0, 0):  # the bare screen: no window yet
        return False
    x0, y0, x1, y1 = TEXT_BOX
    return any(differs(frame.pixel(x, y), background) for y in range(y0, y1, 2) for x in range(x0, x1, 2))


def has_screen(frame: Frame) -> bool:
    """More than the loading text: a tenth of a coarse grid away from the page colour."""
    background = frame.pixel(1190, 790)
    if background == (0, 0, 0):
        return False
    points = [(x, y) for y in range(60, 780, 40) for x in range(20, 1180, 40)]
    # White cards on the light page differ from it by little: a low tolerance.
    return sum(differs(frame.pixel(x, y), background, 12) for x, y in points) > len(points) // 10


def one_start(binary: str, data_dir: str, work: str) -> tuple:
    fb = os.path.join(work, "fb")
    os.makedirs(fb, exist_ok=True)
    display = ":" + str(90 + os.getpid() % 9)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-fbdir", fb],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    screen = os.path.join(fb, "Xvfb_screen0")
    try:
        deadline = time.monotonic() + 10
        while not os.path.exists(screen) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=display, GTK_A11Y="none", QUAIVEX_DATA_DIR=data_dir)
        start = time.monotonic()
        app = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text_s = screen_s = None
        try:
            while time.monotonic() - start < GIVE_UP_S and screen_s is None:
                with open(screen, "rb") as f:
                    frame = Frame(f.read())
                now = time.monotonic() - start
                if text_s is None and has_text(frame):
                    text_s = now
                if text_s is not None and has_screen(frame):
                    screen_s = now
                time.sleep(0.01)
        finally:
            app.terminate()
            app.wait()
        if text_s is None or screen_s is None:
            raise RuntimeError("the window showed nothing within a minute")
        return text_s * 1000, screen_s * 1000
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(fb, ignore_errors=True)


def write_section(path: str, section: str) -> None:
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Benchmarks\n"
    pattern = re.compile(r"<!-- bench:cold-start:start -->.*?<!-- bench:cold-start:end -->", re.S)
    if pattern.search(text):
        text = pattern.sub(lambda _: section, text)
    else:
        text = text.rstrip("\n") + "\n\n" + section + "\n"
    open(path, "w", encoding="utf-8").write(text)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    load_before = os.getloadavg()[0]
    first, daily = [], []
    with tempfile.TemporaryDirectory() as work:
        for run in range(args.runs):
            data = os.path.join(work, f"data-{run}")
            first.append(one_start(binary, data, work))
            daily.append(one_start(binary, data, work))
            print(f"run {run + 1}/{args.runs}: new installation {first[-1][0]:.0f} / {first[-1][1]:.0f} ms, "
                  f"daily {daily[-1][0]:.0f} / {daily[-1][1]:.0f} ms")
    load_after = os.getloadavg()[0]

    def cells(values: list, target: float | None) -> str:
        median = statistics.median(values)
        verdict = "" if target is None else (f"≤ {target:,.0f}: met" if median <= target else f"≤ {target:,.0f}: not met")
        return f"{median:,.0f} | {min(values):,.0f}–{max(values):,.0f} | {verdict or '—'}"

    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    lines = [
        "<!-- bench:cold-start:start -->",
        "## Desktop window start-up",
        "",
        f"{datetime.date.today().isoformat()}, {cpu}, {os.cpu_count()} cores, under Xvfb ({WIDTH}×{HEIGHT}, no GPU). "
        f"{args.runs} runs of each kind; milliseconds from starting the program, median and spread (fastest–slowest). "
        f"One-minute load average {load_before:.1f} before the runs, {load_after:.1f} after.",
        "",
        "| Measure | Median (ms) | Spread (ms) | Target (median) |",
        "| --- | ---: | ---: | --- |",
        f"| New installation: loading text on screen | {cells([t for t, _ in first], 1000)} |",
        f"| New installation: the owner's assistant drawn | {cells([s for _, s in first], None)} |",
        f"| Daily start: loading text on screen | {cells([t for t, _ in daily], 1000)} |",
        f"| Daily start: the sign-in screen drawn | {cells([s for _, s in daily], None)} |",
        "",
        "The screen is read from Xvfb's framebuffer file every 10 ms or so. The loading text counts as shown when "
        "the window is drawn and its first words stand where they belong; the first screen, when a tenth of the "
        "window differs from the page colour. Reproduce with `make bench` or `scripts/bench.d/cold-start.sh` "
        "(`BENCH_RUNS` sets the number of runs).",
        "<!-- bench:cold-start:end -->",
    ]
    section = "\n".join(lines)
    write_section(args.output, section)
    print(section)


if __name__ == "__main__":
    main()
