#!/usr/bin/env bash
# Runs the DSTU 4145 signing benchmark (carry-less and portable field paths) and, when Java and
# Debian's BouncyCastle are present, BouncyCastle's rates on the same machine, then prints the
# rates side by side with the ratios the signing targets are set in.
#   bash bench/dstu4145/sign/run_with_bouncycastle.sh [build directory, default build]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
bench="$build/bench/dstu4145/sign/dstu4145_sign_bench"
jar="${KELM_BCPROV_JAR:-/usr/share/java/bcprov.jar}"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "processor: $(lscpu | sed -n 's/^Model name:[[:space:]]*//p')"
"$bench" --benchmark_format=csv > "$out/fast.csv" 2> /dev/null
KELM_CPU=portable "$bench" --benchmark_format=csv > "$out/portable.csv" 2> /dev/null
if command -v java > /dev/null && [ -r "$jar" ]; then
  java -cp "$jar" "$here/Dstu4145SignRate.java" 163 257 431 > "$out/bc.txt"
else
  echo "BouncyCastle peer missing (need java and $jar: scripts/install-deps.sh installs them)"
  : > "$out/bc.txt"
fi

# CSV rows: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,...
python3 - "$out" <<'PY'
import csv, os, re, sys
out = sys.argv[1]
curves = ["PB163", "PB257", "PB431", "NB431"]
ops = [("SignFreshKey", "sign, fresh key"), ("SignFromSlot", "sign, from slot"),
       ("Verify", "verify"), ("DrawOneTimeKey", "draw of e alone")]
def rates(path):
    r = {}
    with open(path) as f:
        rows = [l for l in f if l.startswith('"DSTU4145/')]
    for row in csv.reader(rows):
        name = row[0].strip('"')
        op, arg = re.match(r"DSTU4145/(\w+)/(\d+)", name).groups()
        r[(op, curves[int(arg)])] = float(row[6]) if row[6] else 0.0
    return r
fast, portable = rates(os.path.join(out, "fast.csv")), rates(os.path.join(out, "portable.csv"))
bc = {}
for line in open(os.path.join(out, "bc.txt")):
    m, op, v = re.match(r"BC m=(\d+) (\w+) (\S+)", line).groups()
    bc[(op, "PB" + m)] = float(v)
targets = {"SignFreshKey": ("sign", 4), "SignFromSlot": ("sign", 15), "Verify": ("verify", 8)}
print("%-6s %-16s %12s %12s %12s %14s" % ("curve", "operation", "fast /s", "portable /s",
                                          "BC /s", "fast/BC (min)"))
for c in curves:
    for op, label in ops:
        peer = ""
        if op in targets and (targets[op][0], c) in bc:
            b = bc[(targets[op][0], c)]
            ratio = fast.get((op, c), 0) / b
            peer = "%12.0f %8.1fx (%dx)" % (b, ratio, targets[op][1])
        print("%-6s %-16s %12.0f %12.0f %s" % (c, label, fast.get((op, c), 0),
                                             portable.get((op, c), 0), peer))
PY
