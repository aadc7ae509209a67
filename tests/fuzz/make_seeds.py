#!/usr/bin/env python3
"""Writes the seed inputs of the three fuzz targets.

replies/    the sample replies of make_sample_replies (a valid reply of every
            report type, and its --edge replies), each prefixed with the
            control byte = report type; plus status, empty and invalid-type
            replies made from them
requests/   one request of every report type, in the byte order that
            FuzzedDataProvider reads (texts from the front, integers from the
            back), plus the three text tests and over-long texts
url_breaks/ the page URLs whose breaks are worth knowing

Usage: make_seeds.py <corpus dir> <make_sample_replies>

<corpus dir> is tests/fuzz/corpus; <make_sample_replies> the built tool
(build/make_sample_replies).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile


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


def replies(generator):
    """The seeds of fuzz_replies, from make_sample_replies: each reply
    prefixed with the report type its name gives (status replies: types 6
    and 11), plus status replies for a decoded and an invalid type, an empty
    reply, and a valid reply under invalid types."""
    seeds = {}
    with tempfile.TemporaryDirectory() as work:
        valid, edge = os.path.join(work, "valid"), os.path.join(work, "edge")
        subprocess.run([generator, valid], check=True)
        subprocess.run([generator, "--edge", edge], check=True)
        for d in (valid, edge):
            for f in sorted(os.listdir(d)):
                with open(os.path.join(d, f), "rb") as fh:
                    data = fh.read()
                m = re.search(r"type(\d\d)", f)
                if m:
                    seeds["sample_" + f] = bytes([int(m.group(1))]) + data
                else:
                    for t in (6, 11):
                        seeds["sample_%s_type%02d.bin" % (f[:-4], t)] = bytes([t]) + data

        def read(d, f):
            with open(os.path.join(d, f), "rb") as fh:
                return fh.read()
        seeds["status_type04.bin"] = bytes([4]) + read(edge, "status_4.bin")
        seeds["status_type19.bin"] = bytes([19]) + read(edge, "status_2.bin")
        seeds["empty_type01.bin"] = bytes([1]) + bytes(4)
        overview = read(valid, "type17.bin")
        seeds["invalid_type19.bin"] = bytes([19]) + overview
        seeds["invalid_type00.bin"] = bytes([0]) + overview
    return seeds


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_seeds.py <corpus dir> <make_sample_replies>")
    root, generator = sys.argv[1], sys.argv[2]
    for sub, seeds in (("replies", replies(generator)), ("requests", requests()),
                       ("url_breaks", url_breaks())):
        d = os.path.join(root, sub)
        os.makedirs(d, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(d, "seed_" + name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
