"""Times Pillow's in-process decode of a BMP file to 32-bit pixels.

Usage: python3 pillow_decode.py FILE [REPETITIONS]; prints the median in ms.
"""
import statistics
import sys
import time

from PIL import Image

path = sys.argv[1]
repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 10
times = []
for _ in range(repetitions):
    start = time.perf_counter()
    with Image.open(path) as image:
        pixels = image.convert("RGBX")
        pixels.load()
    times.append((time.perf_counter() - start) * 1000)
print(f"Pillow decode to 32-bit pixels: median {statistics.median(times):.1f} ms "
      f"over {repetitions} runs ({path})")
