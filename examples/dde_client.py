#!/usr/bin/env python3
"""Prints the live values of a running RvSim or Rv: dde_client.py [Service] [count]"""
import os, re, socket, struct, sys

service = sys.argv[1] if len(sys.argv) > 1 else "RvSim"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 0  # 0: until the program ends
runtime = os.environ.get("XDG_RUNTIME_DIR") or "/tmp/orvela-%d" % os.getuid()
sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
sock.connect(os.path.join(runtime, "Orvela", "dde", service + ".RuvexDdeTopic"))
stream = sock.makefile("rb")

def send(text):  # every message: a 4-byte little-endian length, then 8-bit text
    data = text.encode("latin-1")
    sock.sendall(struct.pack("<I", len(data)) + data)

def receive():
    head = stream.read(4)
    if len(head) < 4:
        sys.exit("the server went away")
    return stream.read(struct.unpack("<I", head)[0]).decode("latin-1")

send("ADVISE RuvexDdeItem")
assert receive() == "ACK ADVISE"
seen = 0
while count == 0 or seen < count:
    verb_item, _, text = receive().partition("\n")  # "DATA RuvexDdeItem", the text
    fields = [f for f in re.split(r"\r\n|\t| |;", text) if f]  # any of the delimiters
    print(len(fields), *fields, flush=True)
    seen += 1
