#!/usr/bin/env python3
"""Prints the value of every variable in a captured process image.

usage: decode_image.py LISTING.json IMAGE [--outputs]

LISTING.json is what `pidefgen --format=json CONFIG LISTING.json` writes;
IMAGE is a binary dump of the input image (of the output image with
--outputs), byte 0 first. Each variable is printed on one line:

    input 3 "Axis.Position" int32_t -12345

The bits are read as --access reads them: a variable's value is its
bit_length bits from its bit_offset, least significant first (bit k of
the image is bit k % 8 of byte k // 8), so that values of several bytes
are little-endian. int8_t to int64_t are signed, float and double are
IEEE 754 (REAL, LREAL), and every other type is unsigned. A variable
without a C type is printed with its bits in hexadecimal, or "no length";
one that reaches past the image's end is "past the image".

Only Python's standard library is used.
"""
import json
import struct
import sys


def bits_of(image, bit_offset, bit_length):
    """The bit_length bits from bit_offset, least significant first."""
    first = bit_offset // 8
    last = (bit_offset + bit_length + 7) // 8
    raw = int.from_bytes(image[first:last], "little")
    return (raw >> (bit_offset % 8)) & ((1 << bit_length) - 1)


def value_text(bits, bit_length, c_type):
    if c_type == "float":
        return "%.9g" % struct.unpack("<f", bits.to_bytes(4, "little"))[0]
    if c_type == "double":
        return "%.17g" % struct.unpack("<d", bits.to_bytes(8, "little"))[0]
    if c_type is not None and c_type.startswith("int") and bits >> (bit_length - 1):
        return str(bits - (1 << bit_length))
    if c_type is None:
        return "0x%x" % bits
    return str(bits)


def decode(listing, image, direction):
    for variable in listing[direction + "s"]:
        name = json.dumps(variable["name"], ensure_ascii=False)
        offset, length, c_type = variable["bit_offset"], variable["bit_length"], variable["c_type"]
        if length is None:
            text = "no length"
        elif offset + length > 8 * len(image):
            text = "past the image"
        else:
            text = value_text(bits_of(image, offset, length), length, c_type)
        print("%s %d %s %s %s" % (direction, variable["number"], name, c_type or "-", text))


def main(arguments):
    if len(arguments) not in (2, 3) or (len(arguments) == 3 and arguments[2] != "--outputs"):
        sys.exit(__doc__.split("\n\n")[1])
    with open(arguments[0], encoding="utf-8") as listing_file:
        listing = json.load(listing_file)
    with open(arguments[1], "rb") as image_file:
        image = image_file.read()
    decode(listing, image, "output" if len(arguments) == 3 else "input")


if __name__ == "__main__":
    main(sys.argv[1:])
