# Writes the small .fon seed files of the .fon fuzz target (fuzz/corpus/fon): NE files
# with FONT resources of versions 2 and 3. Usage: python3 make_fon_seeds.py fuzz/corpus/fon
import struct, sys

def fnt(version, first, last, height, width, face):
    count = last - first + 1
    entry = 6 if version == 0x300 else 4
    header = 148 if version == 0x300 else 118
    table_size = (count + 1) * entry
    face_off = header + table_size
    bits_off = face_off + len(face) + 1
    glyph_bytes = ((width + 7) // 8) * height
    size = bits_off + glyph_bytes * (count + 1)
    h = bytearray(header)
    struct.pack_into('<HI', h, 0, version, size)
    h[6:6 + 20] = b'seed font for tolvar'
    struct.pack_into('<HHHHHHH', h, 66, 0, 8, 96, 96, height - 1, 1, 0)
    struct.pack_into('<BBBHB', h, 80, 0, 0, 0, 400, 0)
    struct.pack_into('<HHBHHBBBBH', h, 86, 0, height, 0x21, width, width, first, last, 0, 0, 2)
    struct.pack_into('<IIII', h, 101, 0, face_off, 0, bits_off)
    table = bytearray()
    bits = bytearray()
    for i in range(count + 1):
        off = bits_off + i * glyph_bytes
        if entry == 6:
            table += struct.pack('<HI', width, off)
        else:
            table += struct.pack('<HH', width, off)
        for row in range(height):
            bits.append((0xF0 if (row + i) % 2 else 0x90) & (0xFF << (8 - width)) & 0xFF)
    # Columns of rows: one byte-wide column for widths up to 8.
    return bytes(h) + bytes(table) + face + b'\0' + bytes(bits)

def fon(fonts):
    shift = 4
    mz = bytearray(0x40)
    mz[0:2] = b'MZ'
    struct.pack_into('<I', mz, 0x3C, 0x40)
    ne = bytearray(0x40)
    ne[0:2] = b'NE'
    struct.pack_into('<H', ne, 0x24, 0x40)
    rt = bytearray(struct.pack('<H', shift))
    rt += struct.pack('<HHI', 0x8008, len(fonts), 0)
    data_start = 0x100
    offsets = []
    at = data_start
    for f in fonts:
        offsets.append(at)
        at += (len(f) + 15) // 16 * 16
    for i, f in enumerate(fonts):
        rt += struct.pack('<HHHHI', offsets[i] >> shift, (len(f) + 15) >> shift, 0x1C30, 0x8001 + i, 0)
    rt += struct.pack('<H', 0)
    out = bytearray(mz + ne + rt)
    out += b'\0' * (data_start - len(out))
    for f in fonts:
        out += f
        out += b'\0' * ((-len(out)) % 16)
    return bytes(out)

open(sys.argv[1] + '/v3.fon', 'wb').write(fon([fnt(0x300, 0x20, 0x7E, 6, 4, b'Seed')]))
open(sys.argv[1] + '/v2-two-fonts.fon', 'wb').write(fon([fnt(0x200, 0x41, 0x5A, 5, 3, b'Seed'), fnt(0x300, 0x20, 0xFF, 8, 6, b'Seed Bold')]))
