#!/usr/bin/python3
"""Draws the program's pictures from simple shapes and writes them as PNG files.

Run it after changing a drawing; the build only reads the PNG files it writes:
  ui/images/*.png       the six pictures compiled into the program
  app/icons/*.png       the emblem in the icon theme sizes (Linux desktop)
  app/icons/vandrel.ico the emblem as a Windows icon group (256 PNG, 48, 32, 16)

Every shape is drawn at four times the final size and scaled down, which
smooths the edges. Needs Debian's python3-pil and fonts-dejavu-core.
"""
import io
import math
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_DIR = os.path.join(HERE, "..", "..", "app", "icons")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
OVERSAMPLE = 4


class Canvas:
    """An RGBA drawing surface in design units (a square picture is 32 units wide)."""

    def __init__(self, width, height, units_wide):
        self.width, self.height = width, height
        self.scale = width * OVERSAMPLE / units_wide
        self.image = Image.new("RGBA", (width * OVERSAMPLE, height * OVERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def px(self, value):
        return value * self.scale

    def box(self, cx, cy, r):
        return [self.px(cx - r), self.px(cy - r), self.px(cx + r), self.px(cy + r)]

    def disc(self, cx, cy, r, fill):
        self.draw.ellipse(self.box(cx, cy, r), fill=fill)

    def pie(self, cx, cy, r, start, end, fill):
        self.draw.pieslice(self.box(cx, cy, r), start, end, fill=fill)

    def polygon(self, points, fill):
        self.draw.polygon([(self.px(x), self.px(y)) for x, y in points], fill=fill)

    def stroke(self, points, width, fill):
        """A polyline with round joints and round ends."""
        scaled = [(self.px(x), self.px(y)) for x, y in points]
        self.draw.line(scaled, fill=fill, width=round(self.px(width)), joint="curve")
        for x, y in points[:: len(points) - 1]:
            self.disc(x, y, width / 2, fill)

    def ring_arc(self, cx, cy, r, width, start, end, fill):
        """A band of the given width centred on radius r, from start to end degrees."""
        outer = r + width / 2
        self.draw.arc(self.box(cx, cy, outer), start, end, fill=fill, width=round(self.px(width)))

    def text(self, cx, cy, text, size, fill):
        font = ImageFont.truetype(FONT_BOLD, round(self.px(size)))
        self.draw.text((self.px(cx), self.px(cy)), text, font=font, fill=fill, anchor="mm")

    def shaded_disc(self, cx, cy, r, top, bottom):
        """A disc whose colour runs from top to bottom."""
        mask = Image.new("L", self.image.size, 0)
        ImageDraw.Draw(mask).ellipse(self.box(cx, cy, r), fill=255)
        self.image.paste(vertical_gradient(self.image.size, top, bottom), (0, 0), mask)

    def result(self, mode="RGBA"):
        small = self.image.resize((self.width, self.height), Image.LANCZOS)
        return small.convert(mode)


def vertical_gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGBA", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize(size)


WHITE = (255, 255, 255, 255)


def check_mark(size=32):
    c = Canvas(size, size, 32)
    c.shaded_disc(16, 16, 15, (92, 190, 80, 255), (30, 120, 40, 255))
    c.stroke([(8.5, 16.5), (13.5, 21.5), (23.5, 10.5)], 3.6, WHITE)
    return c.result()


def question_mark(size=32):
    c = Canvas(size, size, 32)
    c.shaded_disc(16, 16, 15, (90, 150, 235, 255), (25, 75, 170, 255))
    c.text(16, 17, "?", 23, WHITE)
    return c.result()


def round_browser(size=32):
    """Three coloured sectors round a white ring with a blue hub."""
    c = Canvas(size, size, 32)
    for start, colour in ((-90, (214, 62, 50, 255)), (30, (40, 155, 80, 255)), (150, (246, 196, 30, 255))):
        c.pie(16, 16, 15, start, start + 120, colour)
    c.disc(16, 16, 7.2, WHITE)
    c.shaded_disc(16, 16, 5.4, (100, 160, 250, 255), (40, 100, 220, 255))
    return c.result()


def orb_browser(size=32):
    """A purple globe held by an orange orb whose tail sweeps over its top."""
    c = Canvas(size, size, 32)
    c.shaded_disc(16, 16.5, 14.5, (250, 130, 35, 255), (215, 45, 45, 255))
    c.shaded_disc(17.4, 16.2, 9.8, (150, 100, 240, 255), (70, 40, 170, 255))
    c.disc(14.6, 13.0, 2.6, (190, 160, 255, 255))
    sweep(c, 17.4, 16.2, 11.0, 150, 345, 3.4, 0.6, (255, 200, 60, 255))
    return c.result()


def sweep(c, cx, cy, radius, start, end, thick, thin, colour):
    """A band round (cx, cy) from start to end degrees that tapers from thick to thin."""
    steps = max(1, int(abs(end - start)))
    for i in range(steps + 1):
        t = i / steps
        a = math.radians(start + (end - start) * t)
        c.disc(cx + radius * math.cos(a), cy + radius * math.sin(a), (thick + (thin - thick) * t) / 2, colour)


FOX = (230, 112, 28, 255)
FOX_DARK = (60, 35, 20, 255)


def emblem(size=32):
    """A fox curled round a red, yellow and green ring with a blue centre."""
    c = Canvas(size, size, 32)
    cx, cy = 16, 16.5
    for start, colour in ((-90, (214, 52, 44, 255)), (30, (245, 200, 30, 255)), (150, (46, 160, 70, 255))):
        c.ring_arc(cx, cy, 7.4, 3.6, start, start + 120, colour)
    c.shaded_disc(cx, cy, 5.2, (90, 150, 245, 255), (30, 80, 190, 255))
    # Body from the head (upper right) clockwise round the bottom, then a
    # bushy tail up the left side ending in a white tip.
    radius = 12.3
    for angle in range(330, 482, 3):
        a = math.radians(angle)
        c.disc(cx + radius * math.cos(a), cy + radius * math.sin(a), 2.3, FOX)
    for angle in range(482, 603, 2):
        t = (angle - 482) / 120
        a = math.radians(angle)
        bush = 2.3 + 1.5 * math.sin(math.pi * t * 0.8) - 1.7 * t ** 3
        c.disc(cx + radius * math.cos(a), cy + radius * math.sin(a), bush, WHITE if t > 0.86 else FOX)
    # Head looking right: ears, a pointed snout with a white cheek, eye and nose.
    hx, hy = 23.6, 7.8
    c.polygon([(hx - 3.6, hy - 0.8), (hx - 2.9, hy - 6.6), (hx - 0.4, hy - 3.2), (hx + 1.9, hy - 7.0),
               (hx + 2.9, hy - 1.6), (hx + 7.4, hy + 1.7), (hx + 1.0, hy + 3.8), (hx - 3.2, hy + 2.6)], FOX)
    c.polygon([(hx + 0.2, hy + 1.0), (hx + 6.6, hy + 1.8), (hx + 1.0, hy + 3.6)], WHITE)
    c.disc(hx + 7.0, hy + 1.7, 0.85, FOX_DARK)
    c.disc(hx + 1.7, hy - 0.5, 0.75, FOX_DARK)
    return c.result()


def logo_banner():
    """The maker's name in grey beside a small ring mark, on a clear ground."""
    c = Canvas(163, 30, 163)
    grey = (96, 96, 96, 255)
    c.ring_arc(15, 15, 8.5, 4, 0, 360, grey)
    c.disc(15, 15, 3, grey)
    c.text(92, 14, "Vandrel", 22, grey)
    c.draw.line([(c.px(30), c.px(27.5)), (c.px(156), c.px(27.5))], fill=(150, 150, 150, 255), width=round(c.px(1.2)))
    return c.result("LA")


def save_png(image, path):
    image.save(path, "PNG", optimize=True)
    print(path)


def bmp_icon_entry(image):
    """An icon image in the classic form: 32-bit BGRA rows bottom up, then the AND mask."""
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(height)):
        for x in range(width):
            r, g, b, a = image.getpixel((x, y))
            pixels += bytes((b, g, r, a))
    mask_row = ((width + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(height)):
        bits = bytearray(mask_row)
        for x in range(width):
            if image.getpixel((x, y))[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def save_ico(images, path):
    """A Windows icon group: the 256 pixel image PNG-compressed, the rest classic."""
    entries = []
    for image in images:
        if image.size[0] >= 256:
            data = io.BytesIO()
            image.save(data, "PNG", optimize=True)
            entries.append((image.size, data.getvalue()))
        else:
            entries.append((image.size, bmp_icon_entry(image)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for (width, height), data in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in entries))
    print(path)


def main():
    pictures = {
        "CheckMark": check_mark(),
        "QuestionMark": question_mark(),
        "ChromeLogo": round_browser(),
        "FirefoxLogo": orb_browser(),
        "LogoBanner": logo_banner(),
        "Emblem": emblem(),
    }
    for name, image in pictures.items():
        save_png(image, os.path.join(HERE, name + ".png"))

    icons = [emblem(size) for size in (256, 48, 32, 16)]
    for image in icons:
        save_png(image, os.path.join(ICON_DIR, "vandrel-%d.png" % image.size[0]))
    save_ico(icons, os.path.join(ICON_DIR, "vandrel.ico"))


if __name__ == "__main__":
    main()
