#!/usr/bin/env python3
"""Writes the crafted seeds of the fuzz targets that are easier made than kept by hand:
the workbooks that made the reader read one part of the file many times, the dBase table whose memo
field names a block of more digits than a number holds, and the INI file with comments that look
like the mark of an in-place write."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
END, FREE, FAT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def header(shift, fat_sectors, directory, difat_start=END, difat_count=0):
    h = bytearray(512)
    h[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into('<HHHHH', h, 24, 0x3E, 3, 0xFFFE, shift, 6)
    struct.pack_into('<III', h, 44, len(fat_sectors), directory, 0)
    struct.pack_into('<IIII', h, 56, 4096, END, 0, 0)
    struct.pack_into('<II', h, 68, difat_start, difat_count)
    for i in range(109):
        struct.pack_into('<I', h, 76 + 4 * i, fat_sectors[i] if i < len(fat_sectors) else FREE)
    return bytes(h)


def compound(stream):
    """A compound file of 512-byte sectors with the stream as "Workbook", laid out as the program writes it."""
    stream += b'\0' * (-len(stream) % 512)
    n = len(stream) // 512
    fat_count = (n + 1 + 127) // 128 + 1
    directory, first_fat = n, n + 1
    fat = [i + 1 for i in range(n - 1)] + [END, END] + [FAT] * fat_count
    fat += [FREE] * (fat_count * 128 - len(fat))
    entry = lambda name, kind, child, start, size: (
        name.encode('utf-16-le').ljust(64, b'\0') + struct.pack('<HBB', 2 * (len(name) + 1), kind, 1) +
        struct.pack('<III', FREE, FREE, child) + b'\0' * 36 + struct.pack('<III', start, size, 0))
    directory_sector = (entry('Root Entry', 5, 1, END, 0) + entry('Workbook', 2, FREE, 0, len(stream))).ljust(512, b'\0')
    return (header(9, list(range(first_fat, first_fat + fat_count)), directory) + stream + directory_sector +
            b''.join(struct.pack('<I', v) for v in fat))


def record(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


def sheet_entries_on_one_sheet(entries=6000, cells=6000):
    """Thousands of sheet entries that all point at one sheet of thousands of cells."""
    author = (struct.pack('<HB', 7, 0) + b'Tavolen').ljust(112, b' ')
    bof = lambda kind: record(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))
    globals_size = len(bof(5)) + len(record(0x005C, author)) + entries * len(record(0x0085, b'\0' * 9)) + 4
    globals_ = bof(5) + record(0x005C, author)
    globals_ += b''.join(record(0x0085, struct.pack('<IBBBB', globals_size, 0, 0, 1, 0) + b'S') for _ in range(entries))
    globals_ += record(0x000A, b'')
    sheet = bof(0x10) + b''.join(record(0x0203, struct.pack('<HHHd', i // 256, i % 256, 15, i)) for i in range(cells))
    return compound(globals_ + sheet + record(0x000A, b''))


def table_sector_listed_again(sectors=128):
    """4096-byte sectors: a chain of table-of-tables sectors, each listing the one allocation sector
    (the last sector) 1023 times."""
    size, fat = 4096, sectors - 1
    body = bytearray(size * sectors)
    for d in range(fat):
        for i in range(1023):
            struct.pack_into('<I', body, d * size + 4 * i, fat)
        struct.pack_into('<I', body, d * size + 4092, d + 1 if d + 1 < fat else END)
    return header(12, [fat], fat, difat_start=0, difat_count=fat).ljust(size, b'\0') + bytes(body)


def memo_block_of_many_digits():
    """A dBase III table with a text field and a memo field of 25 characters, whose one row names
    memo block 9999999999999999999999999."""
    fields = [(b'NAME', b'C', 10), (b'NOTES', b'M', 25)]
    record = b' ' + b'SMITH'.ljust(10) + b'9' * 25
    header_length = 32 + 32 * len(fields) + 1
    h = bytearray(32)
    h[0] = 0x83
    h[1:4] = bytes([126, 3, 1])
    struct.pack_into('<IHH', h, 4, 1, header_length, len(record))
    for name, kind, width in fields:
        d = bytearray(32)
        d[0:len(name)] = name
        d[11:12] = kind
        d[16] = width
        h += d
    return bytes(h) + b'\r' + record + b'\x1a'


def comments_like_an_in_place_mark():
    """An INI file with comments a user or another program wrote that read like the old mark of an
    in-place write, with CR LF, LF and CR line ends, and keys after each."""
    lines = [b'[Section]', b'Before=1', b';unfinished in-place write', b'After=2']
    return (b'\r\n'.join(lines) + b'\r\n' + b'\n'.join(lines[2:]) + b'\n' + b'\r'.join(lines[2:]) + b'\r'
            + b';unfinished in-place write\r\n' * 200 + b'Last=3\r\n')


if __name__ == '__main__':
    for target, name, data in (
            ('fuzz_workbook', 'sheet-entries-on-one-sheet.xls', sheet_entries_on_one_sheet()),
            ('fuzz_workbook', 'table-sector-listed-again.xls', table_sector_listed_again()),
            ('fuzz_dbase', 'memo-block-of-many-digits.dbf', memo_block_of_many_digits()),
            ('fuzz_ini', 'comments-like-an-in-place-mark.ini', comments_like_an_in_place_mark())):
        with open(os.path.join(HERE, 'seeds', target, name), 'wb') as f:
            f.write(data)
