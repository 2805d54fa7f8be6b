#!/usr/bin/env python3
"""Prints the CoE downloads that a master must send to one slave on a
transition, in the order it must send them.

usage: startup_downloads.py LISTING.json SLAVE [TRANSITION]

LISTING.json is what `pidefgen --format=json --startup CONFIG LISTING.json`
writes; SLAVE is the slave's number (k, from 0) or its whole name;
TRANSITION is PS (PRE-OP to SAFE-OP, the default), SO or another of the
configuration's. Each download is printed on one line, the data in
hexadecimal, byte 0 first:

    1c12:01 complete 0 timeout 0 ms: 00 16  (download pdo 0x1c12 index)

These are the commands that ecat_slave_startup() of a --startup header
hands to a download function: those with Ccs 1 whose transitions hold
TRANSITION, in document order. A master sends them one by one, and stops
at the first that fails.

Only Python's standard library is used.
"""
import json
import sys


def downloads(slave, transition):
    """The slave's download commands for the transition, in order."""
    return [command for command in slave["coe_init_commands"]
            if command["ccs"] == 1 and transition in command["transitions"]]


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    with open(arguments[0], encoding="utf-8") as listing_file:
        listing = json.load(listing_file)
    wanted = arguments[1]
    transition = arguments[2] if len(arguments) == 3 else "PS"
    slaves = [slave for slave in listing["slaves"] if str(slave["number"]) == wanted or slave["name"] == wanted]
    if not slaves:
        sys.exit("startup_downloads.py: no slave %s in %s" % (wanted, arguments[0]))
    if "coe_init_commands" not in slaves[0]:
        sys.exit("startup_downloads.py: %s was written without --startup" % arguments[0])
    for command in downloads(slaves[0], transition):
        data = " ".join(command["data"][i:i + 2] for i in range(0, len(command["data"]), 2))
        comment = "  (%s)" % command["comment"] if command["comment"] else ""
        print("%04x:%02x complete %d timeout %d ms:%s%s" % (
            command["index"], command["subindex"], command["complete_access"], command["timeout_ms"],
            " " + data if data else "", comment))


if __name__ == "__main__":
    main(sys.argv[1:])
