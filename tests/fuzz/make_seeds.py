#!/usr/bin/env python3
"""Writes the seed inputs of the three fuzz targets.

replies/    one valid reply of every report type (two entries where the
            layout has a list), prefixed with the control byte = report type;
            plus status, empty and invalid-type replies
requests/   one request of every report type, in the byte order that
            FuzzedDataProvider reads (texts from the front, integers from the
            back), plus the three text tests and over-long texts
url_breaks/ the page URLs whose breaks are worth knowing

Usage: make_seeds.py <corpus dir> [samples dir]

<corpus dir> is tests/fuzz/corpus. [samples dir], when given, holds the
output of tools/make_sample_replies (DIR) and of its --edge mode (DIR/edge);
each of those replies becomes replies/seed_sample_*, prefixed with the report
type its name gives (status replies: types 6 and 11).
"""
import re
import os
import struct
import sys


class Reply:
    def __init__(self, size, name=""):
        self.b = bytearray(size)
        self.int(0, size)
        if name:
            self.text(4, name, 16)

    def int(self, off, v):
        struct.pack_into("<i", self.b, off, v)
        return self

    def text(self, off, s, width):
        data = s.encode("latin-1")
        assert len(data) < width, (s, width)
        self.b[off:off + len(data)] = data
        return self


def with_entries(first, size, count, name=""):
    return Reply(first + size * count, name)


def replies():
    out = {}
    ts1, ts2 = "2024-03-01 00:00:00", "2024-03-02 00:00:00"
    long_url = "http://www.example.com/catalogue/section=42/item.html?id=12345&ref=news"

    r = with_entries(116, 296, 2, "POP_PAGE_REPORT").int(20, 2)
    for i, v in enumerate((100, 500, 1000, 5000)):
        r.int(96 + 4 * i, v)
    for k, url in enumerate((long_url, "www.short.org/a")):
        e = 116 + 296 * k
        r.text(e, url, 260).int(e + 260, len(url))
        for i in range(8):
            r.int(e + 264 + 4 * i, 10 * k + i)
    out[1] = r

    out[2] = Reply(64, "POP_AUDIOREPORT")

    r = with_entries(116, 320, 2, "POP_VIDEOREPORT").int(20, 2).int(24, 7)
    r.text(28, ts1, 32).text(60, ts2, 32).int(92, 300)
    for k in range(2):
        e = 116 + 320 * k
        url = "rtsp://media.example.com/stream%d" % k
        r.text(e, url, 256).text(e + 256, "HI", 4).int(e + 260, len(url))
        for i in range(13):
            r.int(e + 264 + 4 * i, i + 1)
    out[3] = r

    # Per-URL time series: (type, count at, first entry, entry size, header texts)
    r = with_entries(912, 76, 2, "RELABL_REPORT").int(308, 2)
    r.text(52, "Frankfurt", 256).int(312, 5).int(316, 1).int(320, 60)
    r.text(324, ts1, 33).text(357, ts2, 33).text(390, long_url, 256).int(648, len(long_url))
    for k in range(2):
        e = 912 + 76 * k
        r.text(e, ts1, 33).text(e + 33, ts2, 33).int(e + 68, 200 + k)
    out[4] = r

    for t, name in ((5, "AVALBL_REPORT"), (6, "AV_RESPTIME_REP")):
        r = with_entries(908, 92, 2, name).int(308, 2)
        r.text(52, "Tokyo", 256).int(312, 3).text(316, ts1, 33).text(349, ts2, 33)
        r.int(384, 60).text(388, long_url, 256).int(644, len(long_url))
        for k in range(2):
            e = 908 + 92 * k
            r.text(e, ts1, 33)
            for i in range(5):
                r.int(e + 68 + 4 * i, 10 + i)
        out[t] = r

    r = with_entries(912, 80, 2, "SVCABL_REPORT").int(308, 2)
    r.text(52, "Sydney", 256).int(312, 40).int(316, 2).text(320, ts1, 33).text(353, ts2, 33)
    r.int(388, 60).text(392, long_url, 256).int(648, len(long_url))
    for k in range(2):
        e = 912 + 80 * k
        r.text(e, ts1, 33).text(e + 33, ts2, 33).int(e + 68, 90).int(e + 72, 3)
    out[7] = r

    r = with_entries(32, 260, 2, "WYNH_GETALLLOCS").int(20, 2).int(24, 0)
    r.text(32, "Frankfurt", 256).text(292, "S\xe3o Paulo", 256)  # a Latin-1 byte
    out[8] = r

    r = with_entries(68, 300, 2, "WYNH_GETALLURLS").text(20, "alice", 32).int(52, 2)
    r.int(56, 15).int(60, 0)
    for k in range(2):
        e = 68 + 300 * k
        r.text(e, "http://www.example.com/%d" % k, 256).text(e + 256, "home%d" % k, 32)
        r.int(e + 288, 300).int(e + 292, 0)
    out[9] = r

    for t, name in ((10, "WYNH_ADD_URLS"), (11, "WYNH_REM_URLS")):
        out[t] = Reply(64, name).int(52, 1).int(60, 7 if t == 11 else 0)

    for t, first, name in ((12, 72, "ALERT_REPORT"), (21, 76, "BUS_ALERTS_REP")):
        r = with_entries(first, 828, 2, name).text(20, "alice", 32).int(52, 2)
        r.int(56, 1).int(60, 9).int(64, 4 if t == 12 else 1700000000)
        if t == 21:
            r.int(68, 3).int(72, 0x3C0)
        for k in range(2):
            e = first + 828 * k
            r.text(e, long_url, 260).text(e + 260, "Example ISP", 256)
            r.text(e + 516, "Frankfurt", 256).text(e + 772, ts1, 33)
            r.int(e + 808, 300).int(e + 812, 500).int(e + 816, 60).int(e + 820, 2)
            r.int(e + 824, (0x240, 0x140)[k])
        out[t] = r

    for t in (13, 14):
        r = with_entries(400, 536, 2, "AVA_LOC_REPORT").text(20, "alice", 32).int(52, 2)
        r.int(56, 1).int(60, 97).text(64, ts1, 33).text(97, ts2, 33).int(132, 60)
        r.text(136, long_url, 260)
        for k in range(2):
            e = 400 + 536 * k
            r.text(e, "Frankfurt", 256).text(e + 256, "Example ISP", 256)
            for i, v in enumerate((10, 90, 40, 12, 11)):
                r.int(e + 512 + 4 * i, v)
        out[t] = r

    r = with_entries(396, 528, 2, "SEG_RT_LOC_REP").int(52, 2).int(56, 7)
    r.text(60, ts1, 33).text(93, ts2, 33).int(128, 60).text(132, long_url, 260)
    for k in range(2):
        e = 396 + 528 * k
        r.text(e, "Frankfurt", 256).text(e + 256, "Example ISP", 256)
        r.int(e + 512, 30).int(e + 516, 20).int(e + 520, 50)
    out[15] = r

    r = with_entries(908, 84, 2, "SEG_RT_REP").int(52, 2).int(56, 7)
    r.text(60, ts1, 33).text(93, ts2, 33).text(126, long_url, 260).int(388, 60)
    r.text(392, "Frankfurt", 256).text(648, "Example ISP", 256)
    for k in range(2):
        e = 908 + 84 * k
        r.text(e, ts1, 33).text(e + 33, ts2, 33).int(e + 68, 30).int(e + 72, 20).int(e + 76, 50)
    out[16] = r

    r = Reply(80, "OVERVIEW_REPORT")
    for i in range(7):
        r.int(52 + 4 * i, i + 1)
    out[17] = r

    r = with_entries(400, 288, 2, "USER_URLS_REPRT").text(20, "alice", 32).int(308, 2)
    r.int(312, 1).text(324, ts1, 33).text(357, ts2, 33).int(392, 60)
    for k in range(2):
        e = 400 + 288 * k
        r.text(e, "http://www.example.com/%d" % k, 260)
        for i, v in enumerate((10, 90, 40, 12, 11, 91)):
            r.int(e + 260 + 4 * i, v)
    out[18] = r

    r = Reply(92, "COLLECTOR_INFO").text(20, "collector-7", 16).text(36, "5.2.1", 16)
    r.text(52, "3.0", 16)
    for i in range(6):
        r.int(68 + 4 * i, 60 * (i + 1))
    out[20] = r

    seeds = {"type%02d.bin" % t: bytes([t]) + bytes(r.b) for t, r in out.items()}
    # Status replies, for a decoded type and an invalid one; an empty reply;
    # invalid types after the dump.
    status = Reply(28).text(4, "LOC_NOT_FOUND  ", 16).b
    seeds["status_type04.bin"] = bytes([4]) + bytes(status)
    seeds["status_type19.bin"] = bytes([19]) + bytes(Reply(28).text(4, "URL_NOT_FOUND  ", 16).b)
    seeds["empty_type01.bin"] = bytes([1]) + bytes(4)
    seeds["invalid_type19.bin"] = bytes([19]) + bytes(out[17].b)
    seeds["invalid_type00.bin"] = bytes([0]) + bytes(out[17].b)
    return seeds


def request(t, ints, location, url, user):
    def s(text):
        return text.replace(b"\\", b"\\\\") + b"\\;"
    back = b"".join(struct.pack("<i", v) for v in reversed(ints)) + bytes([t])
    return s(location) + s(url) + s(user) + back


def requests():
    seeds = {}
    for t in range(1, 22):
        seeds["type%02d.bin" % t] = request(
            t, (3, 25, 7), b"Frankfurt", b"http://www.example.com/index.html", b"alice")
    seeds["nolocation_type05.bin"] = request(5, (0, 0, 0), b"NOLOCATION", b"x", b"alice")
    seeds["nourl_type12.bin"] = request(12, (0, 0, 9), b"", b"NOURL", b"alice")
    seeds["sysadmin_type08.bin"] = request(8, (0, 0, 0), b"", b"", b"sysadmin")
    seeds["user32_type09.bin"] = request(9, (0, 0, 0), b"", b"", b"u" * 32)
    seeds["toolong_type04.bin"] = request(4, (1, 2, 3), b"L" * 257, b"U" * 261, b"u" * 33)
    seeds["oddbytes_type10.bin"] = request(10, (-1, -1, -1), b"\xc3\xa9\xff", b"\xf0\x9f\x98\x80",
                                           b"%s%n%x")
    seeds["invalid_type22.bin"] = request(22, (0, 0, 0), b"a", b"b", b"c")
    return seeds


def url_breaks():
    host71 = "news.example/" + "a" * 3 + "/" + "b" * 54
    seeds = {
        "www_short.txt": "www.abcdefghijk",
        "upper_prefix.txt": "HTTP://WWW.abcdefghijk",
        "http_www_no_dot.txt": "http://wwwxexample.com/page",
        "len35.txt": "a" * 35,
        "len36.txt": "a" * 36,
        "len70_nobreak.txt": "a" * 70,
        "len300.txt": "b" * 300,
        "http_len300.txt": "http://www." + "c/" * 150,
        "exact_match.txt": "a" * 34 + "." + "b" * 20,
        "len69_dot_at_1.txt": "a." + "b" * 67,
        "worked_82.txt": "http://www." + "abcd.efghijk.lmn/opqrstu/" + "v" * 46,
        "query.txt": "http://example.com/cgi-bin/search?q=monitoring&page=2&lang=en&x=1",
        "host71.txt": host71,
    }
    return {k: v.encode() for k, v in seeds.items()}


def samples(src):
    seeds = {}
    for d in (src, os.path.join(src, "edge")):
        if not os.path.isdir(d):
            continue
        for f in sorted(os.listdir(d)):
            if not f.endswith(".bin"):
                continue
            with open(os.path.join(d, f), "rb") as fh:
                data = fh.read()
            m = re.search(r"type(\d\d)", f)
            if m:
                seeds["sample_" + f] = bytes([int(m.group(1))]) + data
            else:
                for t in (6, 11):
                    seeds["sample_%s_type%02d.bin" % (f[:-4], t)] = bytes([t]) + data
    return seeds


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    if len(sys.argv) > 2:
        d = os.path.join(root, "replies")
        os.makedirs(d, exist_ok=True)
        for name, data in samples(sys.argv[2]).items():
            with open(os.path.join(d, "seed_" + name), "wb") as f:
                f.write(data)
    for sub, seeds in (("replies", replies()), ("requests", requests()),
                       ("url_breaks", url_breaks())):
        d = os.path.join(root, sub)
        os.makedirs(d, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(d, "seed_" + name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
