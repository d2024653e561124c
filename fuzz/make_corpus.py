#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/: small,
realistic device answers, frames and files. Run it again after changing a seed."""
import ctypes
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent / "corpus"


def jpeg(width, height, progressive=False):
    """A test picture as the devices send it: baseline, without its JFIF segment."""
    tj = ctypes.CDLL("libturbojpeg.so.0")
    tj.tjInitCompress.restype = ctypes.c_void_p
    handle = ctypes.c_void_p(tj.tjInitCompress())
    pixels = bytes((x * 7 + y * 3 + c * 50) & 0xFF for y in range(height) for x in range(width) for c in range(3))
    out = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    flags = 16384 if progressive else 0
    rc = tj.tjCompress2(handle, pixels, width, width * 3, height, 0, ctypes.byref(out), ctypes.byref(size), 2, 75, flags)
    assert rc == 0
    data = bytes(out[: size.value])
    tj.tjFree(out)
    tj.tjDestroy(handle)
    if data[2:4] == b"\xff\xe0":
        data = data[:2] + data[4 + (data[4] << 8 | data[5]) :]
    return data


def http(body, status="200 OK"):
    return f"HTTP/1.1 {status}\r\nContent-Type: text/plain\r\nContent-Length: {len(body)}\r\n\r\n".encode() + body


def write(target, name, data):
    folder = HERE / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    inf = bytes(range(44))
    login = b"Session-ID=0123456789abcdef;User-Level=30;Firmware-Version=1046;Product-ID=K41R;MAC-Address=00E0A1B2C3D4;"
    # Section number, knobs (family, PPPOE layout, reply capacity, piece size), whole answer.
    write("device_exchange_fuzz", "inf", bytes([0, 0x08]) + http(inf))
    write("device_exchange_fuzz", "dns_split", bytes([3, 0x14]) + http(bytes(12)))
    write("device_exchange_fuzz", "all_recorder", bytes([17, 0x08]) + http(bytes(2044) + b"admin\0" * 4))
    write("device_exchange_fuzz", "all_compact", bytes([17, 0x09]) + http(bytes(1136)))
    write("device_exchange_fuzz", "login", bytes([12, 0x08]) + http(login))
    write("device_exchange_fuzz", "busy", bytes([0, 0x04]) + http(b"", "202 Accepted"))
    write("device_exchange_fuzz", "short_body", bytes([9, 0x0C]) + http(bytes(12))[:-5])

    baseline = jpeg(64, 48)
    write("jpeg_decode_fuzz", "baseline", baseline)
    write("jpeg_decode_fuzz", "d1_strip", jpeg(704, 16))
    write("jpeg_decode_fuzz", "progressive", jpeg(32, 24, progressive=True))
    write("jpeg_decode_fuzz", "cut", baseline[: len(baseline) // 2])

    # Output size, separator, text.
    record = (b"\x10\x00\x00\x00" + bytes([26, 12, 1, 23, 59, 58, 3]) + b"admin".ljust(16, b"\0") + b"\x01" + b"\0" * 4)
    write("server_log_fuzz", "count", b"COUNT=500;")
    write("server_log_fuzz", "count_unclosed", b"COUNT=12")
    write("server_log_fuzz", "page", record * 2 + b"\xff" * 16)
    write("server_log_fuzz", "long_name", record[:11] + b"n" * 16 + record[27:])
    write("byte_helpers_fuzz", "mac_dashes", b"\x06-00-E0-A1-B2-C3-D4")
    write("byte_helpers_fuzz", "mac_plain", b"\x06:00e0a1b2c3d4")
    write("byte_helpers_fuzz", "address", b"\x04.192.168.1.10")
    write("byte_helpers_fuzz", "mask", b"\x04.255.255.255.0")

    # A pack header, a video PES packet with a time stamp, then an MPEG-4 picture start.
    pes_time = bytes([0x21, 0x00, 0x01, 0x00, 0x01])
    program = (b"\x00\x00\x01\xba" + bytes([0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8])
               + b"\x00\x00\x01\xe0" + struct.pack(">H", 13) + bytes([0x80, 0x80, 5]) + pes_time
               + b"\x00\x00\x01\xb6\x10\x00")
    write("media_parsers_fuzz", "program_stream", program)
    write("media_parsers_fuzz", "adpcm_block", bytes([20, 0x10, 0x00, 64]) + bytes(range(0, 256, 8)))
    write("media_parsers_fuzz", "jpeg_head", baseline[:120])

    write("user_files_fuzz", "user_dirs", b'# user-dirs\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    write("user_files_fuzz", "trace_log", b"Got start event\r\nlogin success\r\n" + b"x" * 150 + b"\r\nCommand success\r\n")
    write("user_files_fuzz", "setting_ini", b"[Lumora]\r\nServerName=192.168.1.20\r\nWebPort=80\r\nUserName=admin\r\n")


if __name__ == "__main__":
    main()
