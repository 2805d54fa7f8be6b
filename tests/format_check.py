#!/usr/bin/env python3
"""Checks --format=json and --format=csv against the header.

format_check.py roundtrip PIDEFGEN MAKE_CONFIG SOURCE_DIR WORK
    For every fixture, the example and a generated configuration, each read
    with both BitOffs conventions: the JSON is valid against the schema in
    doc/, the CSV read back with Python's csv module holds the JSON's cells,
    and every number, name, identifier, type and slave equals what the
    --access --slaves header says; the JSON's warnings are those of a
    --names --slaves run. A configuration that cannot be read leaves no
    output behind. The README's jq line names the variables that moved.
format_check.py decode PIDEFGEN SOURCE_DIR WORK CC
    examples/decode_image.py on an image of tests/data/access.xml prints
    the values that the header's access functions read from it.
"""
import csv
import glob
import json
import os
import re
import subprocess
import sys

import jsonschema

COLUMNS = ["direction", "number", "name", "bit_offset", "bit_length", "data_type", "c_type", "identifier",
           "slave", "slave_bit_offset"]
failures = []


def fail(where, message):
    failures.append("%s: %s" % (where, message))


def run(arguments):
    done = subprocess.run(arguments, capture_output=True)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def c_string(literal):
    """The bytes of a C string literal as the header writes them, as text."""
    out, i = bytearray(), 0
    while i < len(literal):
        c = literal[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = literal[i + 1]
        if e in "01234567":
            out.append(int(literal[i + 1:i + 4], 8))
            i += 4
        else:
            out += {"n": b"\n", "r": b"\r", "t": b"\t"}.get(e, e.encode())
            i += 2
    return out.decode("utf-8")


def cut_name(name):
    """The name as the header's ECAT_IN<n> keeps it: 63 bytes at most, whole characters."""
    data = name.encode("utf-8")[:63]
    while True:
        try:
            return data.decode("utf-8")
        except UnicodeDecodeError:
            data = data[:-1]


LITERAL = r'"((?:[^"\\]|\\.)*)"'


def read_header(text):
    """What the header says of each variable and slave."""
    variables = {"IN": {}, "OUT": {}}
    identifiers = {"IN": {}, "OUT": {}}
    c_types = {"IN": {}, "OUT": {}}

    def variable(side, number):
        return variables[side].setdefault(int(number), {})

    for m in re.finditer(r"^#define ECAT_(IN|OUT)(\d+) " + LITERAL + " $", text, re.M):
        variable(m[1], m[2])["name"] = c_string(m[3])
    for m in re.finditer(r"^#define ECAT_(IN|OUT)(\d+)_OL \{(\d+),(\d*)\}$", text, re.M):
        variable(m[1], m[2]).update(bit_offset=int(m[3]), bit_length=int(m[4]) if m[4] else None)
    for m in re.finditer(r"^#define ECAT_(IN|OUT)_(\w+)_OL ECAT_(?:IN|OUT)(\d+)_OL$", text, re.M):
        identifiers[m[1]][int(m[3])] = m[2]
    for m in re.finditer(r"^static inline (\w+) ecat_get_(in|out)_(\w+)\(", text, re.M):
        c_types[m[2].upper()][m[3]] = m[1]
    for m in re.finditer(r"^#define ECAT_(IN|OUT)(\d+)_SLAVE (\d+|\(-1\))$", text, re.M):
        variable(m[1], m[2])["slave"] = None if m[3] == "(-1)" else int(m[3])
    for m in re.finditer(r"^#define ECAT_(IN|OUT)(\d+)_SLAVE_OL \{(\d+),(\d*)\}$", text, re.M):
        variable(m[1], m[2])["slave_bit_offset"] = int(m[3])
    slaves = []
    row = r"^  X\((\d+), " + LITERAL + r", (\d+)u, (\d+)u, 0x(\w+)u, 0x(\w+)u, 0x(\w+)u, 0x(\w+)u, (\d+)u\)"
    fields = ["position", "station", "vendor_id", "product_code", "revision", "serial"]
    for m in re.finditer(row, text, re.M):
        values = [int(m[3]), int(m[4])] + [int(m[k], 16) for k in range(5, 9)]
        present = int(m[9])
        slave = {"number": int(m[1]), "name": c_string(m[2]), "inputs": [], "outputs": []}
        for k, field in enumerate(fields):
            slave[field] = values[k] if present >> k & 1 else None
        slaves.append(slave)
    for m in re.finditer(r"^  X\((\d+), ECAT_SLAVE_(IN|OUT), (\d+), (\d+), (\d+)\)", text, re.M):
        key = "inputs" if m[2] == "IN" else "outputs"
        ranges = slaves[int(m[1])][key]
        if int(m[3]) != len(ranges):
            raise ValueError("range numbers out of order")
        ranges.append({"bit_offset": int(m[4]), "bit_length": int(m[5])})
    return variables, identifiers, c_types, slaves


def read_groups(text):
    """What the groups section of a --groups header says, as the JSON gives it."""
    groups = []
    for m in re.finditer(r"^  X\((\d+), " + LITERAL + ", " + LITERAL + r", (\d+)\)", text, re.M):
        identifier = c_string(m[2])
        group = {"index": int(m[1]), "identifier": identifier, "name": c_string(m[3]), "slaves": [], "members": []}
        macro = "ECAT_GROUP_" + identifier
        block = re.search(r"^#define %s_SLAVES\(X\) \\\n((?:  X.*\n)+)" % macro, text, re.M)
        group["slaves"] = [int(k) for k in re.findall(r"X\(\d+, (\d+)\)", block[1])]
        block = re.search(r"^#define %s_MEMBERS\(X\) \\\n((?:  X.*\n)+)" % macro, text, re.M)
        member = r"X\(ECAT_SLAVE_(IN|OUT), " + LITERAL + ", " + LITERAL + r", (\d+), (\d*), " + LITERAL + r"\)"
        for row in re.finditer(member, block[1]):
            getter = re.search(r"^static inline (\w+) ecat_%s_get_%s_%s\(" % (identifier, row[1].lower(), c_string(row[2])),
                               text, re.M)
            group["members"].append({
                "direction": "input" if row[1] == "IN" else "output", "name": c_string(row[3]),
                "identifier": c_string(row[2]), "slave_bit_offset": int(row[4]),
                "bit_length": int(row[5]) if row[5] else None, "data_type": c_string(row[6]) or None,
                "c_type": getter[1] if getter else None})
        if int(m[4]) != len(group["slaves"]):
            raise ValueError("a group's count differs from its slaves")
        groups.append(group)
    return groups


TRANSITIONS = ["IP", "PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI", "IB", "BI", "II", "PP", "SS"]
SM_TYPES = {"0u": None, "ECAT_SM_OUTPUTS": "Outputs", "ECAT_SM_INPUTS": "Inputs", "ECAT_SM_MBOX_OUT": "MBoxOut",
            "ECAT_SM_MBOX_IN": "MBoxIn"}


def rows(text, macro):
    """The rows of a list macro of the header, each as the text between X( and )."""
    block = re.search(r"^#define %s\(X\)(?: \\\n((?:  X.*\n)+))?" % macro, text, re.M)
    return [line[4:].rstrip(" \\")[:-1] for line in (block[1] or "").splitlines()] if block else None


def check_startup(where, listing, header):
    """What a --startup JSON gives of each slave and variable, against the header's rows."""
    if rows(header, "ECAT_SYNC_MANAGERS") is None:
        return
    slaves = {slave["number"]: slave for slave in listing["slaves"]}
    said = [(int(r[0]), int(r[1][:-1]), SM_TYPES[r[2]], int(r[3][:-1], 16), int(r[4][:-1]), int(r[5][:-1], 16), r[6] == "1u")
            for r in (row.split(", ") for row in rows(header, "ECAT_SYNC_MANAGERS"))]
    given = [(k, sm["sm"], sm["type"], sm["start_address"], sm["default_size"], sm["control_byte"], sm["enable"])
             for k, slave in slaves.items() for sm in slave["sync_managers"]]
    if said != given:
        fail(where, "the sync managers differ from the header's")
    said = [(int(r[0]), int(r[3][:-1], 16)) for r in (row.split(", ") for row in rows(header, "ECAT_PDOS"))]
    if said != [(k, pdo["index"]) for k, slave in slaves.items() for pdo in slave["pdos"]]:
        fail(where, "the PDOs differ from the header's")
    commands = []
    for row in rows(header, "ECAT_COE_INIT_COMMANDS"):
        m = re.match(r"(\d+), (\d+)u, (\d+)u, 0x(\w+)u, (\d+)u, (\d)u, (\d+)u, (\d+)u, \"(.*)\"$", row)
        data = bytes(int(byte, 16) for byte in m[9].split("\\x")[1:]).hex()
        commands.append((int(m[1]), [t for i, t in enumerate(TRANSITIONS) if int(m[2]) >> i & 1], int(m[3]),
                         int(m[4], 16), int(m[5]), m[6] == "1", int(m[7]), data))
        if int(m[8]) * 2 != len(data):
            fail(where, "a command's size differs from its data")
    given = [(k, c["transitions"], c["ccs"], c["index"], c["subindex"], c["complete_access"], c["timeout_ms"], c["data"])
             for k, slave in slaves.items() for c in slave["coe_init_commands"]]
    if commands != given:
        fail(where, "the CoE commands differ from the header's")
    for side, key in (("IN", "inputs"), ("OUT", "outputs")):
        entries = {int(m[1]): {"index": int(m[2], 16), "subindex": int(m[3])} for m in
                   re.finditer(r"^#define ECAT_%s(\d+)_ENTRY \{0x(\w+)u, (\d+)u\}$" % side, header, re.M)}
        for variable in listing[key]:
            if variable["entry"] != entries.get(variable["number"]):
                fail(where, "%s %d: the entry differs from the header's" % (key, variable["number"]))


def check_against_header(where, listing, header):
    variables, identifiers, c_types, slaves = read_header(header)
    for side, key in (("IN", "inputs"), ("OUT", "outputs")):
        listed = listing[key]
        if len(listed) != len(variables[side]):
            fail(where, "%d %s in the JSON, %d in the header" % (len(listed), key, len(variables[side])))
            continue
        for number, entry in enumerate(listed):
            said = variables[side][number]
            identifier = identifiers[side].get(number)
            expected = {
                "direction": "input" if side == "IN" else "output",
                "number": number,
                "name": said["name"],
                "bit_offset": said["bit_offset"],
                "bit_length": said["bit_length"],
                "identifier": identifier,
                "slave": said["slave"],
                "slave_bit_offset": said.get("slave_bit_offset"),
            }
            got = dict(entry, name=cut_name(entry["name"]))
            for field, value in expected.items():
                if got[field] != value:
                    fail(where, "%s %d: %s is %r, the header says %r" % (key, number, field, got[field], value))
            if identifier is not None and entry["c_type"] != c_types[side].get(identifier):
                fail(where, "%s %d: c_type is %r, the getter returns %r" %
                     (key, number, entry["c_type"], c_types[side].get(identifier)))
            if entry["slave"] is None and entry["slave_bit_offset"] is not None:
                fail(where, "%s %d: an offset in no slave" % (key, number))
    startup_keys = ("sync_managers", "pdos", "coe_init_commands", "distributed_clocks")
    if [{k: v for k, v in slave.items() if k not in startup_keys} for slave in listing["slaves"]] != slaves:
        fail(where, "the slaves differ from the header's")
    for side, key in (("IN", "inputs"), ("OUT", "outputs")):
        size = re.search(r"^#define ECAT_%s_IMAGE_BYTES (\d+)$" % side, header, re.M)
        if listing["image_bytes"][key] != int(size[1]):
            fail(where, "image_bytes %s is %r, the header says %s" % (key, listing["image_bytes"][key], size[1]))
    groups = read_groups(header)
    if listing["groups"] != groups:
        fail(where, "the groups differ from the header's:\n%s\n%s" % (listing["groups"], groups))
    check_startup(where, listing, header)


def cell(value):
    return "" if value is None else str(value)


def check_csv(where, listing, path):
    with open(path, "rb") as raw:
        data = raw.read()
    if data.startswith(b"\xef\xbb\xbf"):
        fail(where, "the CSV starts with a byte order mark")
    with open(path, newline="", encoding="utf-8") as table:
        rows = list(csv.reader(table, strict=True))
    if not rows or rows[0] != COLUMNS:
        fail(where, "the CSV's header row is %r" % (rows[:1],))
        return
    expected = [[cell(v[c]) for c in COLUMNS] for v in listing["inputs"] + listing["outputs"]]
    if rows[1:] != expected:
        fail(where, "the CSV's cells differ from the JSON's")
    # Records end in LF alone: a CR appears only inside a quoted name.
    unquoted = re.sub(rb'"(?:[^"]|"")*"', b"", data)
    if b"\r" in unquoted or not data.endswith(b"\n"):
        fail(where, "the CSV's records do not end in LF")


def roundtrip(tool, make_config, source, work):
    with open(os.path.join(source, "doc", "pidefgen-json.schema.json"), encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    version = run([tool, "--version"])[1].strip()
    data = os.path.join(source, "tests", "data")
    configs = sorted(os.path.join(data, name) for name in os.listdir(data) if name.endswith(".xml"))
    configs.append(os.path.join(source, "examples", "network.xml"))
    generated = os.path.join(work, "generated.xml")
    with open(generated, "wb") as out:
        subprocess.run([make_config, "1", "600"], stdout=out, check=True)
    configs.append(generated)
    checked = 0
    for config in configs:
        for origin in ("208", "0"):
            where = "%s, origin %s" % (os.path.basename(config), origin)
            paths = {kind: os.path.join(work, "out." + kind) for kind in ("h", "json", "csv", "plain.h")}
            for path in paths.values():
                if os.path.exists(path):
                    os.remove(path)
            origin_option = "--bitoffs-origin=" + origin
            status, out, err = run([tool, "--groups", "--startup", origin_option, config, paths["plain.h"]])
            run([tool, "--groups", "--startup", origin_option, config, paths["h"]])
            json_status = run([tool, "--format=json", "--groups", "--startup", origin_option, config, paths["json"]])[0]
            csv_status = run([tool, "--format", "csv", origin_option, "--slaves", config, paths["csv"]])[0]
            if status != 0:
                if json_status != 255 or csv_status != 255 or os.path.exists(paths["json"]) or \
                        os.path.exists(paths["csv"]):
                    fail(where, "a configuration that cannot be read left an output or status 0")
                continue
            if json_status != 0 or csv_status != 0:
                fail(where, "status %d and %d" % (json_status, csv_status))
                continue
            with open(paths["json"], "rb") as raw:
                data_bytes = raw.read()
            if b"\r" in data_bytes:
                fail(where, "the JSON holds a CR")
            listing = json.loads(data_bytes.decode("utf-8"))
            for error in validator.iter_errors(listing):
                fail(where, "schema: %s at %s" % (error.message, list(error.absolute_path)))
            head = {"format": 1, "generator": version, "configuration": config, "bitoffs_origin": int(origin)}
            for key, value in head.items():
                if listing[key] != value:
                    fail(where, "%s is %r, not %r" % (key, listing[key], value))
            warnings = out.splitlines() + [line[len("pidefgen: warning: "):] for line in err.splitlines()]
            if listing["warnings"] != warnings:
                fail(where, "warnings %r, the header run printed %r" % (listing["warnings"], warnings))
            with open(paths["h"], encoding="utf-8", newline="") as header:
                check_against_header(where, listing, header.read())
            # Without --groups and --startup, the same but for what they add
            # and their warnings.
            run([tool, "--format=json", origin_option, config, paths["json"]])
            with open(paths["json"], encoding="utf-8") as plain_json:
                plain = json.load(plain_json)
            added = ("sync_managers", "pdos", "coe_init_commands", "distributed_clocks", "entry")
            for key in ("inputs", "outputs", "slaves"):
                listing[key] = [{k: v for k, v in item.items() if k not in added} for item in listing[key]]
            if "groups" in plain or {k: v for k, v in listing.items() if k not in ("groups", "warnings")} != \
                    {k: v for k, v in plain.items() if k != "warnings"}:
                fail(where, "the JSON without --groups and --startup differs in more than what they add")
            check_csv(where, listing, paths["csv"])
            checked += 1
    if checked < 2 * (len(configs) - 1):
        fail("roundtrip", "only %d runs could be compared" % checked)
    return checked


def readme_jq(tool, source, work):
    """Runs the jq line of the README or the guide on the JSON of
    tests/data/slaves.xml before and after one variable moves and another
    is renamed."""
    texts = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "doc", "*.md")))
    found = None
    for path in texts:
        with open(path, encoding="utf-8") as text:
            found = found or re.search(r"<!-- checked: jq -->\n```sh\n(.*)\n```", text.read())
    if not found:
        fail("README", "no jq line in the README or the guide")
        return
    with open(os.path.join(source, "tests", "data", "slaves.xml"), encoding="utf-8") as config:
        before = config.read()
    after = before.replace("<BitOffs>336</BitOffs>", "<BitOffs>368</BitOffs>", 1)
    after = after.replace("<Name>Axis.Extra</Name>", "<Name>Axis.Spare</Name>", 1)
    if after.count("368") != before.count("368") + 1 or "Axis.Spare" not in after:
        fail("README", "the moved variable is not in slaves.xml")
    for name, document in (("old", before), ("new", after)):
        config = os.path.join(work, name + ".xml")
        with open(config, "w", encoding="utf-8") as out:
            out.write(document)
        run([tool, "--format=json", config, os.path.join(work, name + ".json")])
    done = subprocess.run(["bash", "-c", found[1]], cwd=work, capture_output=True, text=True)
    if done.stdout != "input Axis.Position: bit 128 -> 160\n":
        fail("README", "the jq line printed %r %s" % (done.stdout, done.stderr))


def image_bytes(count):
    seed, out = 12345, bytearray()
    for _ in range(count):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        out.append(seed >> 16 & 255)
    return bytes(out)


C_PROGRAM = """#include <math.h>
#include <stdio.h>
/* The header leaves the pair's type to the program that includes it. */
typedef struct {
  unsigned offset, length;
} ECAT_OFF_LEN;
#include "access.h"
static unsigned char image[%(size)d];
int main(int argc, char **argv) {
  FILE *file = fopen(argv[1], "rb");
  if (argc < 2 || file == NULL || fread(image, 1, sizeof image, file) != sizeof image) return 1;
  fclose(file);
%(lines)s  return 0;
}
"""


def c_print(direction, variable):
    getter = "ecat_get_%s_%s(image)" % ("in" if direction == "input" else "out", variable["identifier"])
    c_type, prefix = variable["c_type"], "%s %d " % (direction, variable["number"])
    if c_type in ("float", "double"):
        digits = 9 if c_type == "float" else 17
        return '  { double v = %s; if (isnan(v)) printf("%snan\\n"); else printf("%s%%.%dg\\n", v); }\n' % (
            getter, prefix, prefix, digits)
    if c_type.startswith("int"):
        return '  printf("%s%%lld\\n", (long long)%s);\n' % (prefix, getter)
    return '  printf("%s%%llu\\n", (unsigned long long)%s);\n' % (prefix, getter)


def decode(tool, source, work, cc):
    config = os.path.join(source, "tests", "data", "access.xml")
    listing_path, header = os.path.join(work, "access.json"), os.path.join(work, "access.h")
    for arguments in (["--format=json", config, listing_path], ["--access", config, header]):
        if run([tool, "--bitoffs-origin=0"] + arguments)[0] != 0:
            fail("decode", "pidefgen %s failed" % arguments)
            return 0
    with open(listing_path, encoding="utf-8") as listing_file:
        listing = json.load(listing_file)
    size = max(v["bit_offset"] + (v["bit_length"] or 0) for v in listing["inputs"] + listing["outputs"]) // 8 + 1
    lines, compared = {"input": "", "output": ""}, 0
    for direction in lines:
        for variable in listing[direction + "s"]:
            if variable["identifier"] is not None and variable["c_type"] is not None:
                lines[direction] += c_print(direction, variable)
                compared += 1
    if compared < 30:
        fail("decode", "only %d variables have access functions" % compared)
    for direction in lines:
        image = os.path.join(work, direction + ".bin")
        with open(image, "wb") as out:
            out.write(image_bytes(size) if direction == "input" else image_bytes(size + 7)[7:])
        program = os.path.join(work, "values_" + direction)
        with open(program + ".c", "w", encoding="utf-8") as c_file:
            c_file.write(C_PROGRAM % {"size": size, "lines": lines[direction]})
        done = subprocess.run([cc, "-std=c99", "-I", work, program + ".c", "-o", program, "-lm"],
                              capture_output=True, text=True)
        if done.returncode != 0:
            fail("decode", "the C program does not compile:\n" + done.stderr)
            continue
        from_c = subprocess.run([program, image], capture_output=True, text=True, check=True).stdout.splitlines()
        decoder = [sys.executable, os.path.join(source, "examples", "decode_image.py"), listing_path, image]
        if direction == "output":
            decoder.append("--outputs")
        printed = subprocess.run(decoder, capture_output=True, text=True, check=True).stdout.splitlines()
        by_number = {}
        for line in printed:
            kind, number, rest = line.split(" ", 2)
            by_number[int(number)] = "%s %s %s" % (kind, number, rest.rsplit(" ", 1)[1])
        for line in from_c:
            number = int(line.split(" ")[1])
            if by_number.get(number) != line:
                fail("decode", "decode_image.py printed %r, the access function %r" % (by_number.get(number), line))
    return compared


def main(arguments):
    if len(arguments) == 5:
        os.makedirs(arguments[3 if arguments[0] == "decode" else 4], exist_ok=True)
    if arguments[:1] == ["roundtrip"] and len(arguments) == 5:
        count = roundtrip(*arguments[1:])
        readme_jq(arguments[1], arguments[3], arguments[4])
        what = "%d runs compared" % count
    elif arguments[:1] == ["decode"] and len(arguments) == 5:
        count = decode(*arguments[1:])
        what = "%d values compared" % count
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        sys.exit(1)
    print("format_check: " + what)


if __name__ == "__main__":
    main(sys.argv[1:])
