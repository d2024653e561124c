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


def le(value, size):
    return value.to_bytes(size, "little")


def device_time(year, month, day, hour, minute, second):
    return le((year - 2000) << 26 | month << 22 | day << 17 | hour << 12 | minute << 6 | second, 4)


def title_field(title):
    return title.encode()[:16].ljust(16, b"\0")


def new_frame_header(jpeg_length, channel=1, title="CAM01", alarm=None, retr=None):
    """The newer frame header as the recorders send it (marker 1, 16-bit length)."""
    flags = 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x2000 | (0x0004 if alarm is not None else 0)
    extension = 0x01 | (0x02 if retr is not None else 0)
    fields = le(alarm, 2) if alarm is not None else b""
    fields += le(1000, 4) + device_time(2024, 5, 6, 7, 8, 9) + title_field(title) + b"\0\x32\0" + le(extension, 2) + b"\0"
    if retr is not None:
        fields += bytes([retr])
    return le(1, 2) + le(min(jpeg_length, 0xFFFF), 2) + bytes([channel & 0x0F, (channel & 0x0F) << 4]) + le(flags, 2) + fields


def old_frame_header(jpeg_length, channel=1, title="CAM01"):
    """The older frame header: a mask word and the fields it announces."""
    mask = 0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0800 | 0x2000
    return (le(mask, 4) + le(jpeg_length, 4) + title_field(title) + b"\0\0" + le(200, 4) + bytes([channel])
            + bytes([channel]) + device_time(2024, 5, 6, 7, 8, 9))


def wave(samples, channels=1, rate=8000, bits=16):
    block = channels * bits // 8
    fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2)
    body = b"WAVE" + b"fmt " + le(len(fmt), 4) + fmt + b"data" + le(len(samples), 4) + samples
    return b"RIFF" + le(len(body), 4) + body


def alarm_record(serial, path, frames, source):
    start = b"".join(le(v, 2) for v in (2024, 5, 1, 6, 7, 8, 9, 0))
    return (le(serial, 2) + b"\0\0" + start + path.encode().ljust(260, b"\0") + le(frames, 4)
            + source.encode().ljust(32, b"\0"))


def ip_record(user, address, comment, port):
    text = lambda t: t.encode()[:128].ljust(128, b"\0")
    return (le(0x12121212, 4) + text(user) + le(0x4C4C4C4C, 4) + text(address) + le(0x8A8A8A8A, 4) + text(comment)
            + le(port, 4))


def discovery(command, type_or_status, mac, ip, mask, gateway, dns, port):
    return (b"TAVIXSEARCH".ljust(16, b"\0") + bytes([command, type_or_status]) + bytes(mac) + b"admin".ljust(16, b"\0")
            + bytes(16) + bytes(ip) + bytes(mask) + bytes(gateway) + bytes(dns) + le(port, 2) + le(0, 2))


def firmware_record(kind, payload):
    return le(len(payload) << 4 | kind, 4) + payload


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
    disks = bytearray(33)
    disks[0] = 0x15
    disks[31] = 0x80
    write("recorder_replies_fuzz", "disk_list", bytes([0]) + bytes(disks))
    record = bytes([0] * 7 + [17, 26, 11, 30, 12, 5, 9, 0, 0])
    write("recorder_replies_fuzz", "search_page", bytes([1, 0, 0, 48, 0]) + record * 3)
    write("recorder_replies_fuzz", "search_short", bytes([1, 0, 0, 64, 0]) + record * 2)
    write("recorder_replies_fuzz", "date", b"\x02YEAR=2026;MONTH=11;DAY=23;HOUR=14;MINUTE=35;SECOND=50;FORMAT=0;"
          b"DAYLIGHTSAVING=1;STARTWEEKINDEX=1;STARTMONTH=2;ENDMONTH=9;ADJUSTHOUR=1;")
    write("recorder_replies_fuzz", "record", b"\x03MANUAL=1;EVENT=1;TIMER=0;VIDEOTYPE=0;RECMODE=1;MANUALRATETYPE=1;"
          b"QUALITY=8;RECORDFIX=1;SUPPORTMODE=7;SUPPORTIPSSHARE=3;")

    write("user_files_fuzz", "setting_ini", b"[Lumora]\r\nServerName=192.168.1.20\r\nWebPort=80\r\nUserName=admin\r\n")

    small = jpeg(32, 24)
    write("frame_assembler_fuzz", "new_headers", b"\x01\x07" + (new_frame_header(len(small)) + small) * 2)
    write("frame_assembler_fuzz", "old_headers", b"\x00\x05" + (old_frame_header(len(small)) + small) * 2)
    write("frame_assembler_fuzz", "garbage_between", b"\x01\x0B" + new_frame_header(len(small)) + small + b"\x55" * 40
          + b"\xff\xd9" + new_frame_header(len(small), channel=2) + small)
    write("rtp_header_fuzz", "new_k41r", b"\x01" + new_frame_header(len(small), alarm=0x0003, retr=1))
    write("rtp_header_fuzz", "new_p20t", b"\x05" + new_frame_header(len(small), channel=2))
    write("rtp_header_fuzz", "old_k47r", b"\x02" + old_frame_header(len(small)))
    write("rtp_header_fuzz", "hostile_length", b"\x01" + new_frame_header(0xFFFF))

    write("http_header_fuzz", "ok", http(b"Session-ID=0123456789abcdef;"))
    write("http_header_fuzz", "lower_case", b"HTTP/1.1 200 OK\r\ncontent-length:\t12\r\n\r\n")
    write("http_header_fuzz", "busy", http(b"", "202 Accepted"))
    write("http_header_fuzz", "no_length", b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nbody")
    write("http_header_fuzz", "huge_length", b"HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n")

    devinfo = (b"LIFETIME=300;MULTICH=1;LINKDEVICE=1;MASTERNUM=2;MID=1;MTYPE=14;MID=2;MTYPE=20;RETR=1;VIDEOMODE=0;"
               b"USERLEVEL=30;Boot-Version=1.02;2041-Version=2.10;FPGA-Version=0.9;SLAVENUM=2;SID=1;STYPE=3;"
               b"SPROTOCOL=0;SID=2;STYPE=25;SPROTOCOL=1;")
    write("reply_items_fuzz", "login", login)
    write("reply_items_fuzz", "device_info", devinfo)
    write("reply_items_fuzz", "long_session", b"Session-ID=" + b"a" * 300 + b";Product-ID=K47R;")
    write("device_info_reply_fuzz", "recorder_multi", b"\x48" + devinfo)
    write("device_info_reply_fuzz", "k47r", b"\x13" + b"LIFETIME=60;MULTICH=0;RETR=0;VIDEOMODE=1;USERLEVEL=10;")
    write("device_info_reply_fuzz", "many_slaves", b"\x70" + b"SLAVENUM=99;" + b"SID=1;STYPE=3;SPROTOCOL=0;" * 40)
    write("login_dialog_reply_fuzz", "k41r", login)
    write("login_dialog_reply_fuzz", "p20t", b"Session-ID=abc123;Firmware-Version=1010;Product-ID=P20T;Host-Name=cam;")
    write("login_dialog_reply_fuzz", "bad_session", b"Session-ID=ab;cd&e;Product-ID=K41R;")
    write("login_dialog_reply_fuzz", "unknown_model", b"Session-ID=abc123;Firmware-Version=1046;Product-ID=Z99X;")
    write("startup_helpers_fuzz", "login", b"\x10" + login)
    write("startup_helpers_fuzz", "search_answer", discovery(1, 1, [0, 0x0E, 0x53, 1, 2, 3], [127, 0, 0, 5],
                                                             [255, 0, 0, 0], [127, 0, 0, 1], [127, 0, 0, 1], 80))
    write("startup_helpers_fuzz", "program_stream", b"\x04" + program)

    write("color_reply_fuzz", "all", b"CON=140;BRI=20;HUE=250;")
    write("color_reply_fuzz", "brightness_only", b"BRI=7;")
    write("color_reply_fuzz", "typed", b"0300")
    write("discovery_packet_fuzz", "answer", discovery(1, 3, [0, 0x0E, 0x53, 0x1A, 0x2B, 0x3C], [127, 0, 0, 9],
                                                       [255, 255, 255, 0], [127, 0, 0, 1], [127, 0, 0, 1], 8080))
    write("discovery_packet_fuzz", "unknown_type", discovery(1, 200, [1, 2, 3, 4, 5, 6], [127, 0, 0, 2],
                                                             [255, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], 80))
    write("discovery_packet_fuzz", "short", discovery(1, 3, [1, 2, 3, 4, 5, 6], [127, 0, 0, 2], [255, 0, 0, 0],
                                                      [0, 0, 0, 0], [0, 0, 0, 0], 80)[:30])
    write("firmware_version_reply_fuzz", "version", b"\x00\x09" + b"1.0.4.6\r\n" + bytes(8))
    write("firmware_version_reply_fuzz", "longer_than_reply", b"\x04\x00" + b"2.1.0.0")
    image = firmware_record(1, b"K" * 40) + firmware_record(0, b"B" * 16) + firmware_record(4, b"<html>") + firmware_record(9, b"x")
    write("firmware_files_fuzz", "image", image)
    write("firmware_files_fuzz", "truncated", image[:-3])
    write("firmware_files_fuzz", "components", b"\x03" + b"kernel bytes " * 6)
    write("ip_records_fuzz", "two", ip_record("admin", "127.0.0.1", "front door", 80)
          + ip_record("user", "cam.local", "caf\u00e9".encode("latin-1").decode("latin-1"), 8080))
    write("ip_records_fuzz", "damaged_second", ip_record("admin", "127.0.0.1", "", 80) + bytes(400))
    write("ip_records_fuzz", "full_texts", ip_record("u" * 128, "a" * 128, "c" * 200, 65535) + b"partial")
    write("drives_conf_fuzz", "mixed", b"stdio:/home/me/backup.iso\nscan\r\n# note\nstdio:\nstdio:/" + b"d" * 80 + b".iso\n")

    write("wav_parser_fuzz", "pcm16", wave(bytes(range(0, 200, 2)) * 2))
    write("wav_parser_fuzz", "stereo8", wave(bytes(range(64)), channels=2, bits=8))
    write("wav_parser_fuzz", "short_data", wave(bytes(32))[:-10])
    write("alarm_data_fuzz", "two_records", le(0x9987, 2) + le(2, 2) + alarm_record(1, "/tmp/A0001.avi", 81, "127.0.0.1")
          + alarm_record(2, "/tmp/A0002.avi", 0, "127.0.0.1"))
    write("alarm_data_fuzz", "wrong_count", le(0x9987, 2) + le(5, 2) + alarm_record(1, "/tmp/A0001.avi", 3, "x"))
    write("ini_file_fuzz", "setting_ini", b"[Lumora]\r\nServerName=192.168.1.20\r\nWebPort=80\r\nUserName=admin\r\n"
          b"Record Path=/home/me/Desktop/\r\n[Other]\r\nKey=Value\r\n")
    write("ini_file_fuzz", "odd_lines", b"no section\n[Lumora\nWebPort = 8080 \n[LUMORA]\nwebport=81\n=empty\n")

    ctrl = (Path(__file__).resolve().parent.parent / "data" / "CtrlFile.ini").read_bytes()
    first = ctrl.index(b"[Device Name]")
    second = ctrl.index(b"[Device Name]", first + 1)
    write("ctrl_file_fuzz", "one_device", b"[Device Number]\r\n1\r\n" + ctrl[first:second] + b"[EOF]\r\nEnd\r\n")
    write("ctrl_file_fuzz", "count_too_high", b"[Device Number]\r\n9\r\n" + ctrl[first:second])
    write("rs485_body_fuzz", "plain", b"\x10" + b"0x05    0xFF    0xC0    0x%d    0x57    0x7F")
    write("rs485_body_fuzz", "retr_variants", b"\x01" + b"0x%a 0x02 0x11 0x22 0x0A 0x02 0x33 0x44")
    write("rs485_body_fuzz", "preset_variants", b"\x02" + b"0x%7 0x02 0x11 0x%2 0x%7 0x02 0x33 0x%6")
    write("rs485_body_fuzz", "escape", b"\x00" + b"0x%3 0x04 0x%4 0x%d 0x%5 0x7F")
    write("section_fields_fuzz", "inf_k41r", bytes([0, 0]) + bytes(range(44)))
    write("section_fields_fuzz", "smtp_k47r", bytes([4, 1]) + b"mail.example\0".ljust(64, b"\0") + b"me@example\0")
    write("section_fields_fuzz", "system_h63n", bytes([7, 7]) + bytes(20) + b"Front door\0")


if __name__ == "__main__":
    main()
