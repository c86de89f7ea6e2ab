#!/usr/bin/env python3
"""Draws the 20 images of the main toolbar (24 x 24 pixels, 16 colours) and writes them to
core/res/ToolbarImages.h. Run it again after changing a drawing."""
import math
import os

PALETTE = {
    '.': 'None', 'k': '#000000', 'w': '#FFFFFF', 'g': '#808080', 'l': '#C0C0C0',
    'r': '#C00000', 'n': '#804000', 'G': '#008000', 'L': '#50C050', 'b': '#0030B0',
    'B': '#60A0FF', 'y': '#E0B000', 'Y': '#FFF080', 'o': '#E07000', 's': '#F0C8A0', 'c': '#008080',
}
N = 24


class Icon:
    def __init__(self):
        self.px = [['.'] * N for _ in range(N)]

    def dot(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, edge, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge:
                    self.dot(x, y, edge)
                elif not border and fill:
                    self.dot(x, y, fill)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx, y + dy, c)

    def ellipse(self, cx, cy, rx, ry, edge, fill=None):
        for y in range(N):
            for x in range(N):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0:
                    inner = ((x - cx) / max(rx - 1, 0.5)) ** 2 + ((y - cy) / max(ry - 1, 0.5)) ** 2
                    if inner > 1.0 and edge:
                        self.dot(x, y, edge)
                    elif inner <= 1.0 and fill:
                        self.dot(x, y, fill)

    def polygon(self, points, edge, fill=None):
        if fill:
            for y in range(N):
                for x in range(N):
                    if inside(points, x + 0.5, y + 0.5):
                        self.dot(x, y, fill)
        if edge:
            for (a, b) in zip(points, points[1:] + points[:1]):
                self.line(a[0], a[1], b[0], b[1], edge)

    def glyph(self, x, y, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == '#':
                    self.dot(x + dx, y + dy, c)


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def cylinder(ic, x0, y0, w, h, body='B', edge='b'):
    """A database drum: top ellipse, body, bottom curve."""
    rx = w / 2
    cx = x0 + rx - 0.5
    ic.rect(x0, y0 + 2, x0 + w - 1, y0 + h - 3, None, body)
    ic.ellipse(cx, y0 + h - 3, rx, 2.5, edge, body)
    ic.rect(x0, y0 + 2, x0 + w - 1, y0 + h - 3, None, body)
    ic.line(x0, y0 + 2, x0, y0 + h - 3, edge)
    ic.line(x0 + w - 1, y0 + 2, x0 + w - 1, y0 + h - 3, edge)
    ic.ellipse(cx, y0 + 2, rx, 2.5, edge, 'w')


def page(ic, x0, y0, x1, y1):
    ic.rect(x0, y0, x1, y1, 'k', 'w')
    ic.line(x1 - 3, y0, x1, y0 + 3, 'g')


def person(ic, cx, top, shirt='b'):
    ic.ellipse(cx, top + 4, 4, 4.5, 'n' if False else 'k', 's')
    ic.polygon([(cx - 8, top + 19), (cx - 7, top + 12), (cx - 3, top + 10), (cx + 3, top + 10),
                (cx + 7, top + 12), (cx + 8, top + 19)], 'k', shirt)


def arrow_right(ic, x0, y, x1, c='b'):
    ic.rect(x0, y - 2, x1 - 5, y + 2, None, c)
    ic.polygon([(x1 - 6, y - 6), (x1, y), (x1 - 6, y + 6)], c, c)


def check(ic, x, y, c='G'):
    ic.line(x, y + 3, x + 3, y + 6, c, 2)
    ic.line(x + 3, y + 6, x + 9, y, c, 2)


X_GLYPH = ['#...#', '.#.#.', '..#..', '.#.#.', '#...#']
Q_GLYPH = ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..']


def icon_copy():
    ic = Icon()
    cylinder(ic, 1, 1, 13, 15)
    cylinder(ic, 9, 8, 13, 15, body='L', edge='G')
    return ic


def icon_merge():
    ic = Icon()
    cylinder(ic, 0, 0, 9, 10)
    cylinder(ic, 15, 0, 9, 10)
    ic.line(5, 10, 10, 13, 'k', 2)
    ic.line(18, 10, 13, 13, 'k', 2)
    cylinder(ic, 6, 12, 12, 12, body='L', edge='G')
    return ic


def icon_excel():
    ic = Icon()
    cylinder(ic, 0, 2, 10, 14)
    ic.rect(10, 6, 23, 22, 'G', 'w')
    for y in (10, 14, 18):
        ic.line(11, y, 22, y, 'L')
    ic.line(16, 7, 16, 21, 'L')
    ic.rect(4, 14, 12, 22, 'G', 'G')
    ic.glyph(6, 16, X_GLYPH, 'w')
    return ic


def icon_repair():
    ic = Icon()
    cylinder(ic, 0, 4, 13, 18)
    ic.line(10, 21, 17, 14, 'k', 3)
    ic.line(11, 20, 17, 14, 'l', 2)
    ic.ellipse(19, 11, 4.5, 4.5, 'k', 'l')
    for (x, y) in [(20, 6), (21, 7), (22, 8), (23, 9), (20, 7), (21, 8), (22, 9), (21, 6), (22, 7), (23, 8),
                   (20, 8), (21, 9), (22, 10), (23, 10), (19, 7), (23, 7), (22, 6)]:
        ic.dot(x, y, '.')
    ic.ellipse(19, 11, 1.5, 1.5, None, 'g')
    return ic


def icon_people():
    ic = Icon()
    person(ic, 8, 2, 'c')
    person(ic, 15, 4, 'b')
    return ic


def icon_respirator():
    ic = Icon()
    ic.line(1, 8, 5, 10, 'k')
    ic.line(22, 8, 18, 10, 'k')
    ic.line(1, 16, 5, 14, 'k')
    ic.line(22, 16, 18, 14, 'k')
    ic.polygon([(11, 3), (5, 8), (4, 15), (8, 21), (15, 21), (19, 15), (18, 8), (12, 3)], 'k', 'l')
    ic.ellipse(11.5, 15, 3.5, 3, 'k', 'g')
    for x in (10, 12):
        ic.line(x, 14, x, 16, 'k')
    return ic


def icon_protocol():
    ic = Icon()
    ic.rect(3, 3, 20, 23, 'n', 'n')
    ic.rect(5, 5, 18, 21, 'k', 'w')
    ic.rect(8, 1, 15, 5, 'k', 'l')
    for i, y in enumerate((9, 13, 17)):
        ic.rect(7, y - 1, 8, y, None, None)
        ic.rect(7, y - 1, 9, y + 1, 'G', 'G')
        ic.line(11, y, 16, y, 'k')
    return ic


def icon_fit_test():
    ic = Icon()
    ic.ellipse(10, 9, 7, 8, 'k', 's')
    ic.polygon([(4, 11), (16, 11), (14, 18), (6, 18)], 'k', 'w')
    ic.dot(7, 7, 'k')
    ic.dot(13, 7, 'k')
    ic.line(3, 20, 3, 23, 'g', 2)
    ic.line(3, 23, 8, 23, 'g')
    ic.polygon([(15, 13), (23, 18), (15, 23)], 'G', 'L')
    return ic


def icon_table():
    ic = Icon()
    ic.rect(1, 3, 22, 21, 'k', 'w')
    ic.rect(2, 4, 21, 7, None, 'B')
    for y in (8, 12, 16):
        ic.line(1, y, 22, y, 'k')
    for x in (8, 15):
        ic.line(x, 3, x, 21, 'k')
    return ic


def icon_real_time():
    ic = Icon()
    ic.rect(1, 2, 22, 21, 'k', 'k')
    for x in range(3, 21, 4):
        ic.line(x, 3, x, 20, 'G')
    pts = [(2, 17), (6, 14), (9, 16), (13, 8), (16, 11), (21, 4)]
    for a, b in zip(pts, pts[1:]):
        ic.line(a[0], a[1], b[0], b[1], 'L', 2)
    return ic


def icon_daily():
    ic = Icon()
    ic.rect(2, 3, 21, 22, 'k', 'w')
    ic.rect(3, 4, 20, 8, None, 'r')
    for x in (6, 17):
        ic.rect(x, 1, x + 1, 5, 'k', 'k')
    for y in (11, 15, 19):
        for x in (5, 9, 13, 17):
            ic.dot(x, y, 'g')
            ic.dot(x + 1, y, 'g')
    check(ic, 9, 11)
    return ic


def icon_select_report():
    ic = Icon()
    page(ic, 2, 1, 17, 22)
    for y in (4, 6):
        ic.line(4, y, 14, y, 'k')
    for x, h in ((5, 6), (8, 10), (11, 4), (14, 8)):
        ic.rect(x, 19 - h, x + 1, 19, 'b', 'B')
    ic.ellipse(17.5, 15.5, 4, 4, 'k', 'Y')
    ic.line(20, 18, 23, 22, 'k', 2)
    return ic


def icon_single_report():
    ic = Icon()
    page(ic, 3, 1, 20, 22)
    ic.ellipse(8, 6, 2.5, 3, 'k', 's')
    ic.rect(5, 9, 11, 11, 'b', 'b')
    for y in (5, 8):
        ic.line(13, y, 18, y, 'k')
    for y in (14, 17, 20):
        ic.line(5, y, 18, y, 'g')
    check(ic, 10, 12)
    return ic


def icon_comm_ports():
    ic = Icon()
    ic.polygon([(2, 5), (21, 5), (18, 14), (5, 14)], 'k', 'l')
    for x in (5, 8, 11, 14, 17):
        ic.dot(x + 1, 8, 'y')
    for x in (7, 10, 13, 16):
        ic.dot(x, 11, 'y')
    ic.rect(9, 14, 14, 16, 'k', 'g')
    ic.line(11, 17, 11, 20, 'k', 2)
    ic.line(11, 20, 20, 20, 'k', 2)
    return ic


def icon_options():
    ic = Icon()
    cx, cy = 11.5, 11.5
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + 8.5 * math.cos(a), cy + 8.5 * math.sin(a)
        ic.ellipse(x, y, 2.5, 2.5, 'g', 'g')
    ic.ellipse(cx, cy, 8, 8, 'k', 'l')
    ic.ellipse(cx, cy, 3, 3, 'k', 'w')
    return ic


def icon_help():
    ic = Icon()
    ic.ellipse(11.5, 11.5, 11, 11, 'b', 'B')
    big = [''.join(ch * 2 for ch in row) for row in Q_GLYPH]
    for dy, row in enumerate(big):
        for rep in range(2):
            ic.glyph(7, 5 + dy * 2 + rep, [row], 'w')
    return ic


def instrument(ic):
    ic.rect(0, 6, 13, 19, 'k', 'l')
    ic.rect(2, 8, 11, 12, 'k', 'c')
    ic.ellipse(4, 16, 1.5, 1.5, 'k', 'r')
    ic.ellipse(9, 16, 1.5, 1.5, 'k', 'G')


def icon_controlled():
    ic = Icon()
    instrument(ic)
    ic.rect(14, 13, 23, 22, 'k', 'y')
    ic.ellipse(18.5, 12, 3.5, 4.5, 'k', None)
    ic.rect(14, 13, 23, 22, 'k', 'y')
    ic.rect(18, 16, 19, 19, 'k', 'k')
    ic.line(13, 9, 16, 9, 'G', 2)
    return ic


def icon_released():
    ic = Icon()
    instrument(ic)
    ic.ellipse(21.5, 9, 3.5, 4.5, 'k', None)
    ic.rect(14, 13, 23, 22, 'k', 'l')
    ic.rect(18, 16, 19, 19, 'k', 'k')
    return ic


def icon_back():
    ic = Icon()
    ic.rect(8, 9, 21, 14, 'b', 'B')
    ic.polygon([(10, 3), (1, 11.5), (10, 20)], 'b', 'B')
    return ic


def icon_forward():
    ic = Icon()
    ic.rect(2, 9, 15, 14, 'b', 'B')
    ic.polygon([(13, 3), (22, 11.5), (13, 20)], 'b', 'B')
    return ic


ICONS = [icon_copy, icon_merge, icon_excel, icon_repair, icon_people, icon_respirator, icon_protocol,
         icon_fit_test, icon_table, icon_real_time, icon_daily, icon_select_report, icon_single_report,
         icon_comm_ports, icon_options, icon_help, icon_controlled, icon_released, icon_back, icon_forward]


def xpm_rows(icon):
    rows = ['"%d %d %d 1",' % (N, N, len(PALETTE))]
    rows += ['"%s c %s",' % (k, v) for k, v in PALETTE.items()]
    rows += ['"%s",' % ''.join(r) for r in icon.px]
    return rows


def main():
    out = ['#pragma once', '// Generated by make_toolbar.py: the images of the main toolbar, 24 x 24 pixels each.',
           '// clang-format off']
    for i, make in enumerate(ICONS):
        out.append('inline const char* const TOOLBAR_IMAGE_%d[] = {' % i)
        out += ['    ' + r for r in xpm_rows(make())]
        out.append('};')
    out.append('inline const char* const* const TOOLBAR_IMAGES[%d] = {' % len(ICONS))
    out += ['    TOOLBAR_IMAGE_%d,' % i for i in range(len(ICONS))]
    out += ['};', '']
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'ToolbarImages.h')
    with open(path, 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
